#!/usr/bin/env bash
# Plays one script headless against the game from an empty data folder; the game's exit status is the result.
set -euo pipefail
game=$1 script=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
exec "$game" --headless --data-dir "$data" --script "$script"

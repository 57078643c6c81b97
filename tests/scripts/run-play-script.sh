#!/usr/bin/env bash
# Plays one script headless against the game from an empty data folder; the game's exit status is the result.
# Header comments pick a start scene or a device profile: "# scene: NAME", "# device: PATH" (PATH relative
# to the script's folder).
set -euo pipefail
game=$1 script=$2 data=$3
here=$(cd "$(dirname "$script")" && pwd)
args=()
while IFS= read -r line; do
  case "$line" in
    "# scene: "*) args+=(--scene "${line#\# scene: }") ;;
    "# device: "*) args+=(--device "$here/${line#\# device: }") ;;
    "#"*) ;;
    *) break ;;
  esac
done < "$script"
rm -rf "$data"
mkdir -p "$data"
exec "$game" --headless --data-dir "$data" "${args[@]}" --script "$script"

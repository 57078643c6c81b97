#!/usr/bin/env bash
# The Cessna's shadow decal on the runway, in a window.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/data" --script "$here/shadow-decal.script" --screenshot "$out/shadow-decal.png"

#!/usr/bin/env bash
# The star popup in a window, just after the Cessna flew through the first star.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/data" --script "$here/star-popup.script" --screenshot "$out/star-popup.png"
# Bottom-left origin: the star icon at the left of the popup, which sits right of and above the screen's centre.
"$probe" "$out/star-popup.png" 715,490=#FFC400~40

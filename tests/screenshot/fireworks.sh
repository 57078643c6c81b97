#!/usr/bin/env bash
# Fireworks at night in a window: rockets climbing on their coloured trails and firecrackers spraying sparks on
# the runway ahead of the Cessna.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene fireworks --data-dir "$out/data" --script "$here/fireworks-night.script" --screenshot "$out/fireworks-night.png"
# Bottom-left origin: the night sky right of the trails, and the dark runway before the Cessna.
"$probe" "$out/fireworks-night.png" 960,490=#141B32~16 640,300=#0A0C12~12

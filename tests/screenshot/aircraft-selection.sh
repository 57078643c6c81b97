#!/usr/bin/env bash
# The aircraft selection screen in a window: the list of entries inside its masked viewport and the stat panel.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/data" --script "$here/aircraft-selection.script" --screenshot "$out/aircraft-selection.png"
# Bottom-left origin: the selected Short Haul tab, the Cessna's entry, the selected default entry (the bush
# plane) and the handling bar's fill.
"$probe" "$out/aircraft-selection.png" \
  50,690=#E67E22~8 \
  50,590=#34495E~8 \
  50,300=#FFFFFF~8 \
  1100,520=#E67E22~8

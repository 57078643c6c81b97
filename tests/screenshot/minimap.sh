#!/usr/bin/env bash
# The minimap in a window: in flight over the main island with an objective on the map, and expanded by a tap
# near Pine Island with its airstrip as the objective.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/flight-data" --script "$here/minimap-flight.script" --screenshot "$out/minimap-flight.png"
# Bottom-left origin: the arrow in the middle of the 140-unit view.
"$probe" "$out/minimap-flight.png" 95,627=#FFD628~40
"$aerodrome" --scene runway --data-dir "$out/expanded-data" --script "$here/minimap-expanded.script" --screenshot "$out/minimap-expanded.png"
# The arrow in the middle of the doubled view, 75 units lower and farther right.
"$probe" "$out/minimap-expanded.png" 170,552=#FFD628~40

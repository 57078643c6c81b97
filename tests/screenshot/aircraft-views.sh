#!/usr/bin/env bash
# The Cessna in a window: its explosion over the runway (fire and smoke where it stood) and the cockpit camera
# position the camera button steps to (the runway ahead over the cowling, under the wing's edge).
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/explosion-data" --script "$here/explosion.script" --screenshot "$out/explosion.png"
# Bottom-left origin: fire above the runway, where the sky and the tree line would be.
"$probe" "$out/explosion.png" \
  640,620=#FF8A1E~40 \
  400,570=#FF8A1E~40
"$aerodrome" --scene runway --data-dir "$out/cockpit-camera-data" --script "$here/cockpit-camera.script" --screenshot "$out/cockpit-camera.png"
# The cowling below the view's centre and the wing's edge across the top of the windscreen.
"$probe" "$out/cockpit-camera.png" \
  736,80=#625A52~30 \
  800,460=#211F1B~30

#!/usr/bin/env bash
# The cube-textured test scene in a window: the sky shows each face where its axis lies, and the sphere on the
# left shows the same texture turned a quarter about y by its rotation.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene test-cubemap --frames 8 --data-dir "$out/data" --screenshot "$out/cubemap.png"
# Bottom-left origin: ahead the front face; on the sphere the right face, a quarter turn from it.
"$probe" "$out/cubemap.png" \
  640,360=#C828C8~6 \
  900,600=#C828C8~6 \
  406,360=#C82828~6

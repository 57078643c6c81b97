#!/usr/bin/env bash
# The Cessna's shadow decal on the runway, in a window.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/data" --script "$here/shadow-decal.script" --screenshot "$out/shadow-decal.png"
# The runway under the tail, darkened by the soft patch but clear of the sun's shadow of the wing (bare runway
# here reads about #4D5053). The probe counts from the bottom row.
"$probe" "$out/shadow-decal.png" \
  420,139=#383A3C~10 \
  430,129=#393B3D~10

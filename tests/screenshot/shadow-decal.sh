#!/usr/bin/env bash
# The Cessna's shadow decal on the runway, in a window.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/data" --script "$here/shadow-decal.script" --screenshot "$out/shadow-decal.png"
# The runway under the tail, darkened by the soft patch: alone it reads about #383A3C, over the edge of the sun's
# shadow of the wing (which shifts a little from run to run) about #11151A; bare runway reads about #4D5053 and
# fails. The probe counts from the bottom row.
"$probe" "$out/shadow-decal.png" \
  420,139=#242729~22 \
  430,129=#242729~22

#!/usr/bin/env bash
# The Cessna's shadow decal on the runway, in a window.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/data" --script "$here/shadow-decal.script" --screenshot "$out/shadow-decal.png"
# The runway under the tail, darkened by the soft patch: alone it reads #313335 to #383A3C from run to run (the
# patch's soft edge shifts with where the aircraft settles), over the edge of the sun's shadow of the wing about
# #11151A; bare runway reads about #4D5053 and fails. The probe counts from the bottom row.
"$probe" "$out/shadow-decal.png" \
  440,139=#26282B~26 \
  440,129=#26282B~26

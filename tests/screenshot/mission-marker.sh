#!/usr/bin/env bash
# Mission markers in a window: marker 1's sign with the two stars of a finished mission, and the mission brief
# over the cockpit after the Cessna was chosen at the marker's own point and boarded.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/sign-data" --script "$here/mission-sign.script" --screenshot "$out/mission-sign.png"
# Bottom-left origin: the first two star icons gold, the third's place the sign's dark backing, and the
# backing beside the title.
"$probe" "$out/mission-sign.png" \
  600,479=#FFD23F~12 \
  640,479=#FFD23F~12 \
  680,479=#0E171D~30 \
  500,554=#2C3238~25
# The mission menu asks for the centre banner; no advert fills, so the brief is seen whole.
"$aerodrome" --data-dir "$out/brief-data" --device "$here/no-adverts.json" --script "$here/mission-brief.script" \
  --screenshot "$out/mission-brief.png"
# The start button's green and the brief's backing below and above its texts.
"$probe" "$out/mission-brief.png" \
  300,199=#2E7D32~25 \
  160,159=#151D23~20 \
  160,569=#192128~20

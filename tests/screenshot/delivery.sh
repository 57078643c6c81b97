#!/usr/bin/env bash
# The delivery side mission in a window: the side-mission brief over the cockpit after the Cessna was chosen at
# the side-mission marker's own point and boarded, and the delivery counter with target 9 ahead and the
# drop-supply button while the Cessna rolls up the runway.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
# The brief asks for the centre banner; no advert fills, so the brief is seen whole.
"$aerodrome" --data-dir "$out/brief-data" --device "$here/no-adverts.json" --script "$here/side-mission-brief.script" \
  --screenshot "$out/side-mission-brief.png"
# Bottom-left origin: the start button's green and the brief's backing beside its text.
"$probe" "$out/side-mission-brief.png" \
  300,250=#2A7130~20 \
  200,330=#101920~20
"$aerodrome" --data-dir "$out/counter-data" --device "$here/no-adverts.json" --script "$here/delivery-counter.script" \
  --screenshot "$out/delivery-counter.png"
# The counter's backing beside its figures, and the drop-supply button's brown.
"$probe" "$out/delivery-counter.png" \
  610,495=#252B31~20 \
  790,60=#8F632D~20

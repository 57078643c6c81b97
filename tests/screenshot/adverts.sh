#!/usr/bin/env bash
# What the stand-ins draw where the device would: the bottom banner on the main menu with a toast above it, an
# interstitial and a rewarded advert (its reward earned) over everything, and the review sheet after a high
# rating.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/banner-data" --script "$here/ads-banner.script" --screenshot "$out/ads-banner.png"
# Bottom-left origin: the banner's two ends along the bottom edge, and the toast's backing beside its text.
"$probe" "$out/ads-banner.png" \
  10,10=#37474F~12 \
  1270,5=#37474F~12 \
  200,110=#333333~20
for kind in interstitial rewarded; do
  "$aerodrome" --data-dir "$out/$kind-data" --device "$here/ads-shows.json" --script "$here/ads-$kind.script" \
    --screenshot "$out/ads-$kind.png"
  # The panel covers the menu and the banner corner to corner.
  "$probe" "$out/ads-$kind.png" \
    20,10=#263238~6 \
    1260,400=#263238~6 \
    640,700=#263238~6
done
"$aerodrome" --data-dir "$out/review-data" --device "$here/review-sheet.json" --script "$here/review-sheet.script" \
  --screenshot "$out/review-sheet.png"
# The sheet's white card at the bottom centre, inside its corners.
"$probe" "$out/review-sheet.png" \
  300,10=#FFFFFF~4 \
  980,260=#FFFFFF~4

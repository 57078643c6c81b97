#!/usr/bin/env bash
# The main menu's own screens in a window: the quit dialog opened by the back key, the pilot showroom on a
# locked pilot, and the shop with the coins notice.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/quit-data" --device "$here/no-adverts.json" --script "$here/quit-dialog.script" \
  --screenshot "$out/quit-dialog.png"
# Bottom-left origin: Continue's green and Quit's red on the dialog's card, the card between them, and the
# dimmed menu beside the card.
"$probe" "$out/quit-dialog.png" \
  395,255=#27AE60~25 \
  680,255=#C0392B~25 \
  350,300=#1E2A36~20 \
  100,600=#060D15~20
"$aerodrome" --data-dir "$out/showroom-data" --device "$here/no-adverts.json" --script "$here/showroom-locked.script" \
  --screenshot "$out/showroom-locked.png"
# The orange pilot lit in the showroom's window, the window's own backing, the coin and star buttons, the
# chosen toggle's yellow frame, and the lock badge on the orange toggle.
"$probe" "$out/showroom-locked.png" \
  1095,150=#FFB742~50 \
  1000,100=#244566~15 \
  930,595=#D4AC0D~20 \
  1250,595=#8E44AD~20 \
  1042,675=#FFD23F~30 \
  1120,694=#C0392B~30
"$aerodrome" --data-dir "$out/shop-data" --device "$here/no-adverts.json" --script "$here/shop-notice.script" \
  --screenshot "$out/shop-notice.png"
# The notice's red panel and its icon in the notice colour over the dimmed menu, and the free-coins button.
"$probe" "$out/shop-notice.png" \
  300,610=#AB352A~25 \
  320,660=#FFE9A8~20 \
  490,340=#3A872D~25 \
  100,300=#111D1F~20

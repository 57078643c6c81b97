#!/usr/bin/env bash
# The main menu's own screens in a window: the quit dialog opened by the back key.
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

#!/usr/bin/env bash
# Taps the test scene's button at its screen position in a window, then checks the event's indicator is drawn.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene test-render --data-dir "$out/data" --script "$here/click-button.script" --screenshot "$out/clicked.png"
"$probe" "$out/clicked.png" 1140,640=#E91E63~12

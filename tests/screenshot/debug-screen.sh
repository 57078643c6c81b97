#!/usr/bin/env bash
# The hidden debug screen in a window: the on-screen keyboard's prompt with a code typed, and the debug panel
# over the pilot on foot.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/keyboard-data" --script "$here/debug-keyboard.script" --screenshot "$out/debug-keyboard.png"
# Bottom-left origin: the prompt's bar across the bottom, and its white field right of the typed code.
"$probe" "$out/debug-keyboard.png" \
  60,20=#14171C~8 \
  1180,95=#F2F2F2~6
"$aerodrome" --data-dir "$out/hud-data" --script "$here/debug-hud.script" --screenshot "$out/debug-hud.png"
# The blue of the coins button below its label, and the red close button's lower left.
"$probe" "$out/debug-hud.png" \
  290,620=#2F6FB3~12 \
  842,562=#8A2F2F~12

#!/usr/bin/env bash
# The in-game shell in a window: the on-foot HUD mirrored for a left-handed player, and the pause menu's
# respawn button turned quit-mission during a mission.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/left-data" --script "$here/left-handed.script" --screenshot "$out/left-handed.png"
# Bottom-left origin: the ENTER button's green at the lower left, where the stick sits for a right hand.
"$probe" "$out/left-handed.png" \
  70,70=#2E7D32~25 \
  250,130=#2E7D32~25
"$aerodrome" --data-dir "$out/pause-data" --script "$here/pause-quit-mission.script" --screenshot "$out/pause-quit-mission.png"
# The quit button's backing beside its label.
"$probe" "$out/pause-quit-mission.png" \
  500,140=#6B4FA3~40

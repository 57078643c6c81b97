#!/usr/bin/env bash
# Mission 1 in a window: the engine pointer over the cockpit, and the finish screen with three stars. The seed
# has the slow-device offer already made: a software-drawn window runs under 25 frames a second, and the
# quality notice would stop the game's time half-way through the mission.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --data-dir "$out/pointer-data" --script "$here/mission-1-pointer.script" --screenshot "$out/mission-1-pointer.png"
# Bottom-left origin: the pointer beside the engine switch.
"$probe" "$out/mission-1-pointer.png" 120,120=#FFD23F~8
"$aerodrome" --data-dir "$out/finish-data" --script "$here/mission-1-finish.script" --screenshot "$out/mission-1-finish.png"
# The second and third star icons lit on the finish card, and the doubling button's bonus ribbon.
"$probe" "$out/mission-1-finish.png" 580,290=#FFD23F~8 700,290=#FFD23F~8 920,268=#B8321E~20

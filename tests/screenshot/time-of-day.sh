#!/usr/bin/env bash
# The island at four hours of the day after "Ready!": the script sets the hour through the time cycle's
# SetTime and holds the clock after the frame that shows it (window frames take real time), and the shot
# is taken a few frames later.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
shoot() {
  local name=$1 hour=$2 clock=$3
  cat > "$out/$name.script" <<SCRIPT
wait active "Menu Canvas/Main Menu" 900
click "Menu Canvas/Main Menu/Play"
wait log "Loading label: Ready!" 900
wait active "Menu Canvas/Loading Screen/Continue Button" 10
click "Menu Canvas/Loading Screen/Continue Button"
call "S_Environment/Time Cycle" Foundation.TimeCycle SetTime $hour
wait frames 1
set field "S_Environment/Time Cycle" Foundation.TimeCycle isTimeStopped true
wait frames 4
check text "S_Core/Game Canvas/General Screen/Clock" "$clock"
SCRIPT
  "$aerodrome" --data-dir "$out/$name-data" --script "$out/$name.script" --screenshot "$out/$name.png"
}
# Bottom-left origin: the sky high up and nearer the horizon, and the apron beside the pilot.
shoot island-0600 6 " 6:00"
"$probe" "$out/island-0600.png" 640,700=#7F7581~24 200,500=#BE937E~24 900,150=#171B22~24
shoot island-1200 12 "12:00"
"$probe" "$out/island-1200.png" 640,700=#81ABD8~24 200,500=#AFCBE5~24 900,150=#71777C~24
shoot island-1945 19.75 "19:45"
"$probe" "$out/island-1945.png" 640,700=#885860~24 200,500=#CC7255~24 900,150=#13131C~24
shoot island-0130 1.5 " 1:30"
"$probe" "$out/island-0130.png" 640,700=#0A1024~24 200,500=#10172D~24 900,150=#10141E~24

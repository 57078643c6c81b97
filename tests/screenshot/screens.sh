#!/usr/bin/env bash
# The screens a new user meets, in a window: the cockpit's captions on their backings over the runway, the
# options screen hiding the main menu behind it, and the pilot beside the Cessna with the enter button.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene runway --data-dir "$out/cockpit-data" --script "$here/cockpit-hud.script" --screenshot "$out/cockpit.png"
# Bottom-left origin: corners of the THR, RPM and MPH caption backings, clear of their letters.
"$probe" "$out/cockpit.png" \
  1103,391=#0B121A~30 \
  1157,413=#0B121A~30 \
  378,575=#0B121A~30 \
  538,575=#0B121A~30
"$aerodrome" --data-dir "$out/options-data" --script "$here/options.script" --screenshot "$out/options.png"
# Where the main menu's Play button lies under the options, between their widgets: the backdrop alone.
"$probe" "$out/options.png" \
  470,300=#0D141F~2 \
  810,300=#0D141F~2
"$aerodrome" --data-dir "$out/pilot-data" --script "$here/pilot.script" --screenshot "$out/pilot.png"
# Inside the ENTER button, below and left of its label: its green over the scene.
"$probe" "$out/pilot.png" \
  1030,120=#2E7D32~25 \
  1210,130=#2E7D32~25

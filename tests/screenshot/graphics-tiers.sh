#!/usr/bin/env bash
# The same view at graphics tier 1 and tier 3: the Cessna from the runway start held 80 above the sea south of
# the island, looking north over it at noon, the tier set in the options once in the game. Tier 3 places all
# three tree tiers and draws trees, props and buildings as far as their levels of detail allow; tier 1 places
# one tree tier and stops each of those layers a few hundred metres out.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

source "$(dirname "$0")/window-run.sh"
shoot() {
  local name=$1 tier=$2
  cat > "$out/$name.script" <<SCRIPT
wait log "Runway start: Cessna 172 on the runway" 3000
wait frames 5
set slider "Menu Canvas/Options/Graphics" $tier
call "S_Environment/Time Cycle" Foundation.TimeCycle SetTime 12
wait frames 1
set field "S_Environment/Time Cycle" Foundation.TimeCycle isTimeStopped true
set field "Planes/Cessna 172" Engine.Rigidbody isKinematic true
call "Planes/Cessna 172" Foundation.AircraftPhysics SetEnabled false
teleport "Planes/Cessna 172" [0, 80, -700]
wait frames 90
SCRIPT
  "$aerodrome" --scene runway --data-dir "$out/$name-data" --script "$out/$name.script" --screenshot "$out/$name.png"
}
shoot graphics-tier1 1
shoot graphics-tier3 3

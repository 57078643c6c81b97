#!/usr/bin/env bash
# The same view at graphics tier 1 and tier 3: the Cessna from the runway start held 80 above the sea south of
# the island, looking north over it at noon once the chase camera has settled, the tier set in the options
# once in the game. Tier 3 places all three tree tiers and draws trees, props and buildings as far as their
# levels of detail allow; tier 1 places one tree tier and stops each of those layers a few hundred metres out.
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
wait seconds 3 600
SCRIPT
  "$aerodrome" --scene runway --data-dir "$out/$name-data" --script "$out/$name.script" --screenshot "$out/$name.png"
}
shoot graphics-tier1 1
shoot graphics-tier3 3
# Bottom-left origin: a tree on the coast and a rock off it (lit or in shade) at tier 3; grass and sea in
# their place at tier 1.
"$probe" "$out/graphics-tier1.png" 90,335=#507E3F~12 750,233=#3892D5~20
"$probe" "$out/graphics-tier3.png" 90,335=#335228~12 750,233=#979584~45

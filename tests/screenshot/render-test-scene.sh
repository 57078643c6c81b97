#!/usr/bin/env bash
# Renders the test scene in a window with the game binary, saves the last frame and checks known pixels.
# Needs a display: scripts/test runs ctest under xvfb-run; SDL_VIDEODRIVER=offscreen also works.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3
shift 3

source "$(dirname "$0")/window-run.sh"
"$aerodrome" --scene test-render --frames 12 --data-dir "$out/data" --screenshot "$out/test-render.png" "$@"
# Bottom-left origin. Box front lit and barely fogged, the far box mostly fog, the sky gradient; sunlit ground,
# the pillar's and the box's shadows on it, the pillar's sunlit front and its side away from the sun; the widgets.
"$probe" "$out/test-render.png" \
  640,330=#AF2D2D~10 \
  640,570=#929EAB~12 \
  640,710=#7092CC~12 \
  1100,220=#A4B496~10 \
  830,315=#3C423A~12 \
  470,240=#3A3F38~12 \
  875,400=#444445~12 \
  920,400=#BABABB~12 \
  110,110=#2E7D32~2 \
  420,130=#FFC107~2 \
  680,130=#444444~2 \
  820,130=#1565C0~2 \
  803,113=#EEEEEE~2

#!/usr/bin/env bash
# Renders the test scene in a window with the game binary, saves the last frame and checks known pixels.
# Needs a display: scripts/test runs ctest under xvfb-run; SDL_VIDEODRIVER=offscreen also works.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3
shift 3

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  echo "screenshot test: no display; run it under xvfb-run (scripts/test does) or with SDL_VIDEODRIVER=offscreen" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1

rm -rf "$out"
mkdir -p "$out"
"$aerodrome" --scene test-render --frames 12 --data-dir "$out/data" --screenshot "$out/test-render.png" "$@"
# Bottom-left origin. Box front lit and barely fogged, the far box mostly fog, the sky gradient, then the widgets.
"$probe" "$out/test-render.png" \
  640,330=#AF2D2D~10 \
  640,570=#929EAB~12 \
  640,710=#7092CC~12 \
  110,110=#2E7D32~2 \
  420,130=#FFC107~2 \
  680,130=#444444~2 \
  820,130=#1565C0~2 \
  803,113=#EEEEEE~2

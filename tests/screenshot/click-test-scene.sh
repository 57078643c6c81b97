#!/usr/bin/env bash
# Taps the test scene's button at its screen position in a window, then checks the event's indicator is drawn.
set -euo pipefail
aerodrome=$1
probe=$2
out=$3

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  echo "screenshot test: no display; run it under xvfb-run (scripts/test does) or with SDL_VIDEODRIVER=offscreen" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1

here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
"$aerodrome" --scene test-render --data-dir "$out/data" --script "$here/click-button.script" --screenshot "$out/clicked.png"
"$probe" "$out/clicked.png" 1140,640=#E91E63~12

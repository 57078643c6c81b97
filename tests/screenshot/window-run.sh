# Sourced by the screenshot tests after setting `out`: needs a display, draws with software GL, starts from an
# empty output folder and sets `here` to this folder.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  echo "screenshot test: no display; run it under xvfb-run (scripts/test does) or with SDL_VIDEODRIVER=offscreen" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$out"
mkdir -p "$out"

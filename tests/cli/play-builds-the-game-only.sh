#!/usr/bin/env bash
# scripts/play builds the game alone, not every test and benchmark: run against a copy of the scripts with a
# cmake that only notes what it is asked to do and a stand-in game.
set -euo pipefail
root=$1
out=$2
rm -rf "$out"
mkdir -p "$out/tree/scripts" "$out/tree/build" "$out/bin"
cp "$root/scripts/play" "$root/scripts/build" "$root/scripts/setup" "$out/tree/scripts/"
touch "$out/tree/build/build.ninja"
printf '#!/usr/bin/env bash\necho "game ran: $*"\n' >"$out/tree/build/aerodrome"
printf '#!/usr/bin/env bash\necho "$*" >>"%s"\n' "$out/cmake.log" >"$out/bin/cmake"
chmod +x "$out/tree/build/aerodrome" "$out/bin/cmake"

ran=$(PATH="$out/bin:$PATH" "$out/tree/scripts/play" --headless --frames 1 2>/dev/null)
if [[ "$ran" != "game ran: --headless --frames 1" ]]; then
  echo "FAIL: scripts/play did not start the game with its arguments: '$ran'" >&2
  exit 1
fi
if ! grep -q -- "--build build .*--target aerodrome$" "$out/cmake.log" || grep -vq -- "--target aerodrome" "$out/cmake.log"; then
  echo "FAIL: scripts/play asked cmake for more than the game:" >&2
  sed 's/^/  /' "$out/cmake.log" >&2
  exit 1
fi
echo "scripts/play builds only the game target"

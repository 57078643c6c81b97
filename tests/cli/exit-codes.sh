#!/usr/bin/env bash
# The game's command line: 2 for a command line that cannot be run as given, 1 for a run that failed, 0 for
# one that ended well, each with a message that says what to change.
set -uo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
failures=0

# expect STATUS TEXT -- ARGS...: the game exits with STATUS and its error output contains TEXT.
expect() {
  local status=$1 text=$2
  shift 3
  local err="$out/stderr"
  "$game" "$@" >/dev/null 2>"$err"
  local got=$?
  if [[ $got -ne $status ]]; then
    echo "FAIL: aerodrome $* exited $got, not $status" >&2
    sed 's/^/  /' "$err" >&2
    failures=$((failures + 1))
  elif ! grep -qF -- "$text" "$err"; then
    echo "FAIL: aerodrome $*: no '$text' in:" >&2
    sed 's/^/  /' "$err" >&2
    failures=$((failures + 1))
  fi
}

data=(--data-dir "$out/data")
printf 'check active "No Such Object"\n' >"$out/failing.script"

expect 2 "unknown option '--fly'" -- --fly
expect 2 "--frames needs a whole number" -- --headless --frames soon
expect 2 "--script needs a value" -- --headless --script
expect 2 "the scenes are: start, environment, core" -- --headless "${data[@]}" --frames 1 --scene nowhere
expect 2 "cannot read" -- --headless "${data[@]}" --frames 1 --script "$out/missing.script"
expect 2 "device profile" -- --headless "${data[@]}" --frames 1 --device "$out/missing.json"
expect 2 "--screenshot needs a window" -- --headless "${data[@]}" --screenshot "$out/shot.png"
expect 2 "name it with .png" -- "${data[@]}" --screenshot "$out/shot.jpg"
expect 2 "cannot write the screenshot" -- "${data[@]}" --screenshot "$out/no/such/folder/shot.png"
mkdir -p "$out/folder.png"
expect 2 "cannot write the screenshot" -- "${data[@]}" --screenshot "$out/folder.png"
# The screenshot check leaves nothing behind when the run then stops on another error.
expect 2 "no scene named" -- "${data[@]}" --screenshot "$out/early.png" --scene nowhere
if [[ -e "$out/early.png" ]]; then
  echo "FAIL: the screenshot check left $out/early.png behind" >&2
  failures=$((failures + 1))
fi
expect 1 "No Such Object" -- --headless "${data[@]}" --frames 5 --script "$out/failing.script"
expect 0 "" -- --headless "${data[@]}" --frames 3

if [[ $failures -gt 0 ]]; then
  echo "$failures command-line case(s) failed" >&2
  exit 1
fi
echo "command line: every case exited as expected"

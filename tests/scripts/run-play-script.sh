#!/usr/bin/env bash
# Plays one script headless against the game from an empty data folder; the game's exit status is the result.
# Header comments pick a start scene or a device profile: "# scene: NAME", "# device: PATH" (PATH relative
# to the script's folder). "# server: promo" starts the loopback promotion server (tests/net) on fixtures
# made for the run, sends the promotion hosts to it, and checks its request log and the data folder
# after the game (see tests/net/check_promo_run.py); "# server-faults: JSON" sets its faults.json.
# With PLAY_SCREENSHOT set the run is in a window and ends with a screenshot to that file.
set -euo pipefail
game=$1 script=$2 data=$3
here=$(cd "$(dirname "$script")" && pwd)
net=$(cd "$here/../net" && pwd)
args=()
mode=(--headless)
[[ -n "${PLAY_SCREENSHOT:-}" ]] && mode=(--screenshot "$PLAY_SCREENSHOT")
device=""
server=""
faults=""
while IFS= read -r line; do
  case "$line" in
    "# scene: "*) args+=(--scene "${line#\# scene: }") ;;
    "# device: "*) device="$here/${line#\# device: }" ;;
    "# server: promo") server=promo ;;
    "# server-faults: "*) faults="${line#\# server-faults: }" ;;
    "#"*) ;;
    *) break ;;
  esac
done < "$script"
rm -rf "$data"
mkdir -p "$data"
if [[ -z "$server" ]]; then
  [[ -n "$device" ]] && args+=(--device "$device")
  exec "$game" "${mode[@]}" --data-dir "$data" "${args[@]}" --script "$script"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  local status=$?
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
python3 "$net/make_fixtures.py" "$work/root"
[[ -n "$faults" ]] && printf '%s' "$faults" > "$work/root/faults.json"
printf 'untouched' > "$(dirname "$data")/outside.txt"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 1 \
  -subj /CN=promo.zumbrel.test -addext "subjectAltName=DNS:promo.zumbrel.test,DNS:promo.sister.test" 2>/dev/null
coproc SERVER { exec python3 "$net/promo_server.py" --root "$work/root" --log "$work/requests.log" \
  --cert "$work/cert.pem" --key "$work/key.pem"; }
pid=$SERVER_PID
read -r port <&"${SERVER[0]}"
python3 - "$device" "$work/device.json" "$work/cert.pem" "$port" <<'PY'
import json, sys
source, target, ca, port = sys.argv[1:5]
profile = json.load(open(source)) if source else {}
profile["network"] = {"caFile": ca, "loopbackHosts": ["promo.zumbrel.test", "promo.sister.test"],
                      "loopbackPort": int(port)}
json.dump(profile, open(target, "w"))
PY
touch "$work/requests.log"
status=0
"$game" "${mode[@]}" --data-dir "$data" --device "$work/device.json" "${args[@]}" --script "$script" || status=$?
[[ $status -ne 0 ]] && exit $status
python3 "$net/check_promo_run.py" "$script" "$work/requests.log" "$data"

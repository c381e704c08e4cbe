#!/usr/bin/env bash
# A conversation held through the local API over the air: station A, the
# desktop program in a window, is driven by its API alone (a query for B
# queued, TX); B is the station without a window, with no display. B answers
# A's query, and A's client sees the answer arrive as events, in order, while
# bad lines, an unknown command and a client that never reads are tried on
# A. Both run at 1 baud, the fastest speed; some two minutes.
#   api_over_the_air_test.sh VEREVAV CHECK.py CLIENT-FOLDER [SCREENSHOT.png]
set -euo pipefail
verevav=$1 check=$2 client=$3 shot=${4:-}
source "$(dirname "$0")/desktop_env.sh"
source "$(dirname "$0")/two_stations.sh"
need python3
start_display
start_air
start_band_noise

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
port_a=$(free_port)
port_b=$(free_port)
while [[ $port_b == "$port_a" ]]; do port_b=$(free_port); done

setup_station a G0AAA 0
setup_station b G0BBB 960
printf 'api=on\napi_port=%s\n' "$port_b" >>"$WORK/b/verevav.ini"
# B's serial port is one that is not there: it listens and sends without keying.
sed -i "1s|.*|$WORK/no-port|" "$WORK/b/VEZIVUz100_setup.txt"

# A: the desktop program, its API switched on by the command line.
(cd "$WORK/a" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor exec "${STATION_PRIORITY[@]}" "$verevav" \
    --api --api-port="$port_a" >"$WORK/a.log" 2>&1) &
STARTED+=($!)
PIDS+=($!)
dismiss_rig_dialog
wait_window "^ VEREVAV v1.00  G0AAA" 30 >/dev/null

# B: no window and no display.
(cd "$WORK/b" && unset DISPLAY && PULSE_SINK=cable_ba PULSE_SOURCE=cable_ab.monitor \
    exec "${STATION_PRIORITY[@]}" "$verevav" --headless >"$WORK/b.log" 2>&1) &
STARTED+=($!)
PIDS+=($!)
wait_for 30 grep -q "runs without a window" "$WORK/b.log" || { cat "$WORK/b.log"; exit 1; }
wait_for 10 grep -q "local API on 127.0.0.1.* port $port_a" "$WORK/a.log" || { cat "$WORK/a.log"; exit 1; }
echo "both stations are up: A's API on $port_a, B's on $port_b"

status=0
PYTHONPATH="$client" python3 "$check" "$port_a" "$port_b" || status=$?
if [[ -n "$shot" ]]; then import -window root -crop 943x575+0+0 "$shot" && echo "screenshot of A: $shot"; fi
for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
echo "--- what B printed"; cat "$WORK/b.log"
[[ $status -eq 0 ]] || { echo "--- A"; grep -v '^ALSA\|^Expression\|^Cannot connect\|jack' "$WORK/a.log" | tail -n 20; exit 1; }
echo "ok"

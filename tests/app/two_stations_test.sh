#!/usr/bin/env bash
# Two programs on one sound server: A plays into cable_ab and hears
# cable_ba, B the other way round. A's operator drops a signal report query
# for B into A's Shared/Data.txt; A sends it, B decodes it and answers; the
# answer must reach A's message log, and each station must have heard the
# other. At 0.5 baud this takes three to four minutes.
#   two_stations_test.sh VEREVAV [SCREENSHOT.png]
set -euo pipefail
verevav=$1 shot=${2:-}
source "$(dirname "$0")/desktop_env.sh"
source "$(dirname "$0")/two_stations.sh"
start_display
start_air
start_band_noise

setup_station a G0AAA 0
setup_station b G0BBB 960

start_station a cable_ab cable_ba.monitor G0AAA
start_station b cable_ba cable_ab.monitor G0BBB
echo "both stations are up"
sleep 3

printf 'G0BBB?' >"$WORK/a/Shared/Data.txt"
echo "A's query is in A's Shared/Data.txt"

deadline=$((SECONDS + 420))
answered=""
while (( SECONDS < deadline )); do
    if grep -qs "G0AAA snr=" "$WORK"/a/*Messagelog.txt; then answered=yes; break; fi
    sleep 5
done
echo "--- A's message log"; cat "$WORK"/a/*Messagelog.txt 2>/dev/null || true
echo "--- A's heard log"; cat "$WORK/a/Heardlog.txt" 2>/dev/null || true
echo "--- B's heard log"; cat "$WORK/b/Heardlog.txt" 2>/dev/null || true
if [[ -n "$shot" ]]; then import -window root -crop 943x575+0+0 "$shot" && echo "screenshot of A: $shot"; fi
# Both programs closed as an operator would; their timing tells whether the
# machine kept up with the sound.
for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
for station in a b; do echo "--- $station's timing"; cat "$WORK/$station.timing" 2>/dev/null || true; done
[[ -n "$answered" ]] || { echo "no answer from B within 7 minutes"; grep -v '^ALSA\|^Expression\|^Cannot connect\|jack' "$WORK"/a.log "$WORK"/b.log | tail -n 20; exit 1; }
grep -q "G0BBB" "$WORK/a/Heardlog.txt" || { echo "A has not logged B"; exit 1; }
grep -q "G0AAA" "$WORK/b/Heardlog.txt" || { echo "B has not logged A"; exit 1; }
echo "ok"

#!/usr/bin/env bash
# The desktop program receiving noise for a while, as on a quiet band: its
# resident memory and CPU share over time, how late the pump's turns came and
# how long the sound callbacks took. Needs a build (scripts/build.sh).
#   bench/desktop_soak.sh [SECONDS=3600] [BUILD=build]
set -euo pipefail
seconds=${1:-3600} build=${2:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
verevav="$root/$build/app/verevav"
source "$root/tests/app/desktop_env.sh"
start_display
start_air
need sox pacat

# Noise at a modest level into the station's ear, for the whole run.
(sox -q -n -r 8000 -c 2 -b 32 -e floating-point -t raw - synth "$seconds" whitenoise vol 0.1 |
    pacat --device=cable_ba --rate=8000 --channels=2 --format=float32le) &
STARTED+=($!)

mkdir -p "$WORK/station"
cd "$WORK/station"
PULSE_SOURCE=cable_ba.monitor PULSE_SINK=cable_ab VEREVAV_TIMING="$WORK/timing.txt" "$verevav" >"$WORK/verevav.log" 2>&1 &
pid=$!
STARTED+=($pid)
dismiss_rig_dialog
wait_window "^ VEREVAV v1.00" 30 >/dev/null

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$pid/status"; }
start_cpu=$(cpu) start=$SECONDS last_cpu=$start_cpu last=$SECONDS
echo "seconds  rss_kib  cpu_share_all  cpu_share_last_minute"
while (( SECONDS - start < seconds )); do
    sleep $(( seconds < 60 ? seconds : 60 ))
    now_cpu=$(cpu)
    awk -v e="$(( SECONDS - start ))" -v r="$(rss)" -v u="$(( now_cpu - start_cpu ))" -v t="$ticks" \
        -v lu="$(( now_cpu - last_cpu ))" -v le="$(( SECONDS - last ))" \
        'BEGIN { printf "%7d  %7d  %12.2f%%  %12.2f%%\n", e, r, 100 * u / t / e, 100 * lu / t / le }'
    last_cpu=$now_cpu last=$SECONDS
done
kill -TERM "$pid"
wait "$pid" || true
echo "--- pump and callbacks"
cat "$WORK/timing.txt"

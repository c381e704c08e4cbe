#!/usr/bin/env bash
# The picture of the squelch line with the deep receiver (docs/squelch-deep.png):
# the program in a virtual display, the deep receiver chosen in verevav.ini,
# a station at 0.5 baud 26 dB below the noise in 2500 Hz played into its
# sound input; after some characters the lower left of the window is taken.
#   scripts/squelch-deep-shot.sh [BUILD_DIR [OUT.png [SECONDS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs/squelch-deep.png}")
seconds=${3:-150}
source "$root/tests/app/desktop_env.sh"
start_display
start_air

tool="$build/verevav-modem"
text="cq cq de g0abc g0abc: rst 229 here, qrp 5 w into a long wire. good copy? 73 "
"$tool" encode --baud 0.5 --text "$text$text" -o "$WORK/clean.wav"
"$tool" channel --snr -26 --seed 4 "$WORK/clean.wav" -o "$WORK/weak.wav"

mkdir -p "$WORK/station"
cd "$WORK/station"
printf 'receiver=deep\n' >verevav.ini
PULSE_SOURCE=cable_ab.monitor PULSE_SINK=cable_ba "$build/app/verevav" >"$WORK/verevav.log" 2>&1 &
pid=$!
STARTED+=($pid)
dismiss_rig_dialog
id=$(wait_window "^ VEREVAV v1.00" 30)
sleep 2
paplay --device=cable_ab "$WORK/weak.wav" &
STARTED+=($!)
sleep "$seconds"
import -window root -crop 943x575+0+0 "$WORK/window.png"
# The lower left: the receive screen's last lines above the display of the band.
/usr/bin/convert "$WORK/window.png" -crop 720x222+0+324 +repage "$out"
echo "screenshot: $out"
kill -TERM "$pid"
wait "$pid" || true

#!/usr/bin/env bash
# The sound server dies in the middle of a transmission and comes back: the
# program must unkey the radio at once (its CAT receive command on the serial
# line), keep running, open its streams again on the new server, and at the
# end exit with 0 and a setup file that kept the callsign. The radio is a
# pseudo-terminal pair keyed by "Use CAT" with the Kenwood text commands.
#   sound_server_restart_test.sh VEREVAV [SCREENSHOT-PREFIX]
set -euo pipefail
verevav=$1 shots=${2:-}
source "$(dirname "$0")/desktop_env.sh"
need socat
start_display
start_air
start_band_noise

fail() { echo "FAIL: $*"; echo "--- rig line:"; od -c "$WORK/rig.bytes" | head; echo "--- program:"; tail -n 20 "$WORK/verevav.log"; exit 1; }
shot() { if [[ -n "$shots" ]]; then import -window root -crop 943x575+0+0 "$shots-$1.png" && echo "screenshot: $shots-$1.png"; fi; }
# Waits until a command succeeds; false after the given seconds.
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
rig_said() { grep -q "$1" "$WORK/rig.bytes"; }

# The radio: the program opens ttyA; what it sends arrives at ttyB.
socat pty,raw,echo=0,link="$WORK/ttyA" pty,raw,echo=0,link="$WORK/ttyB" 2>/dev/null &
STARTED+=($!)
wait_for 10 test -e "$WORK/ttyB" || fail "no pseudo-terminal"
cat "$WORK/ttyB" >"$WORK/rig.bytes" &
STARTED+=($!)

mkdir -p "$WORK/station"
printf '%s\n9600\nN\n8\n1\n12\n30\nG0TST\n0\n0\nCQ\nhere\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n' \
    "$WORK/ttyA" >"$WORK/station/VEZIVUz100_setup.txt"
(cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor VEREVAV_TIMING="$WORK/timing" \
    exec "${STATION_PRIORITY[@]}" "$verevav" >"$WORK/verevav.log" 2>&1) &
pid=$!
STARTED+=($pid)

# "Use CAT" (the port and the rig are the setup file's) and Apply; a pty
# refuses the modem lines, which two boxes say.
id=$(wait_window "^PTT/CAT settings$" 60)
xdotool windowfocus --sync "$id"
xdotool key Tab Tab Down Return
for _ in 1 2; do
    box=$(wait_window "^Comport Error$" 10) || break
    xdotool windowfocus --sync "$box"
    xdotool key Return
    sleep 0.5
done
wait_window "^ VEREVAV v1.00  G0TST$" 30 >/dev/null || fail "no main window"
echo "the station is up"

printf 'TEST TEST TEST de G0TST pse k' >"$WORK/station/Shared/Data.txt"
wait_for 30 rig_said "TX;" || fail "no transmission began"
echo "transmitting"
sleep 3

kill -KILL "$(cat "$PULSE_RUNTIME_PATH/pid")"
echo "sound server killed"
wait_for 10 rig_said "RX;" || fail "the radio was not unkeyed"
echo "the radio is unkeyed"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
wait_window "^Portaudio output error$" 10 >/dev/null || fail "no message of the lost sound device"
shot lost
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended while the sound server was away"

start_air
echo "sound server started again"
wait_for 20 sh -c 'pactl list short source-outputs | grep -q .' || fail "the receive stream did not come back"
wait_window "^Sound$" 10 >/dev/null || fail "no message of the sound's return"
echo "the program receives again"
shot back
[[ "$(tr -d '\0' <"$WORK/rig.bytes")" == "TX;RX;" ]] || fail "the rig line holds more than one transmission"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "exit code $status"
[[ $status -eq 0 ]] || fail "exit code $status"
grep -qx "G0TST" "$WORK/station/VEZIVUz100_setup.txt" || fail "the setup file lost the callsign"
cat "$WORK/timing"
! grep -q "^ALSA lib\|jack server" "$WORK/verevav.log" || fail "the sound libraries' messages reached the terminal"
echo "ok"

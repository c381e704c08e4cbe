#!/usr/bin/env bash
# The program keyed through Hamlib by a rigctld that it shares, as with a
# logbook program, in a real window under a virtual display with a sound
# server. Between the program and rigctld a relay logs every command, so the
# PTT commands are counted where they reach the rig: one set and one clear
# for each transmission. A rigctld that stops is told once, in a box, while
# the program goes on; its return is told too. Screenshots show the dial.
#   hamlib_rig_test.sh VEREVAV [SCREENSHOT-PREFIX]
set -euo pipefail
verevav=$1 shots=${2:-}
source "$(dirname "$0")/desktop_env.sh"
need rigctld rigctl socat
start_display
start_air
start_band_noise

fail() { echo "FAIL: $*"; echo "--- relay:"; tail -n 20 "$WORK/relay.log"; echo "--- program:"; tail -n 20 "$WORK/verevav.log"; exit 1; }
shot() { if [[ -n "$shots" ]]; then import -window root -crop 943x575+0+0 "$shots-$1.png" && echo "screenshot: $shots-$1.png"; fi; }
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 30000))
        listening "$port" || { echo "$port"; return; }
    done
    return 1
}
ptt() { rigctl -m 2 -r "127.0.0.1:$rig_port" t; }
ptt_is() { [[ "$(ptt)" == "$1" ]]; }
# The PTT commands that passed the relay: "T 1" sets, "T 0" clears.
sets() { grep -cE '^T( [A-Za-z]+)? 1$' "$WORK/relay.log" || true; }
clears() { grep -cE '^T( [A-Za-z]+)? 0$' "$WORK/relay.log" || true; }

rig_port=$(free_port) relay_port=$(free_port)
start_rigctld() {
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$rig_port" &
    rigctld_pid=$!
    STARTED+=($rigctld_pid)
    wait_for 10 listening "$rig_port" || fail "rigctld does not listen"
}
start_rigctld
socat -v "TCP-LISTEN:$relay_port,bind=127.0.0.1,reuseaddr,fork" "TCP:127.0.0.1:$rig_port" 2>"$WORK/relay.log" &
STARTED+=($!)
wait_for 10 listening "$relay_port" || fail "the relay does not listen"
rigctl -m 2 -r "127.0.0.1:$rig_port" F 14074000
rigctl -m 2 -r "127.0.0.1:$rig_port" M USB 2400

mkdir -p "$WORK/station"
printf 'none\n9600\nN\n8\n1\n6\n30\nG0TST\n0\n0\nCQ\nhere\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n' \
    >"$WORK/station/VEZIVUz100_setup.txt"
printf 'keying=hamlib\nhamlib_model=2\nhamlib_port=127.0.0.1:%s\nhamlib_baud=0\nhamlib_ptt=cat\n' "$relay_port" \
    >"$WORK/station/verevav.ini"
(cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor \
    exec "${STATION_PRIORITY[@]}" "$verevav" >"$WORK/verevav.log" 2>&1) &
pid=$!
STARTED+=($pid)

dismiss_rig_dialog
main=$(wait_window "^ VEREVAV v1.00  G0TST$" 30) || fail "no main window"
echo "the station is up"
sleep 4  # the dial is read every few seconds
shot dial

# Two transmissions, each ended by Escape (RX) once the rig is keyed.
for n in 1 2; do
    printf 'TEST de G0TST pse k' >"$WORK/station/Shared/Data.txt"
    wait_for 30 ptt_is 1 || fail "transmission $n did not key the rig"
    xdotool windowfocus --sync "$main"
    xdotool key Escape
    wait_for 10 ptt_is 0 || fail "transmission $n did not unkey the rig"
    sleep 1
    [[ $(sets) -eq $n && $(clears) -eq $n ]] || fail "after $n transmissions: $(sets) sets, $(clears) clears"
    echo "transmission $n: keyed and unkeyed once"
done

kill -KILL "$rigctld_pid"
echo "rigctld stopped"
box=$(wait_window "^Hamlib$" 15) || fail "no message of the silent rig"
shot silent
xdotool windowfocus --sync "$box"
xdotool key Return  # read and closed: were it told again, a new box would open
sleep 8
kill -0 "$pid" 2>/dev/null || fail "the program ended"
! xdotool search --name "^Hamlib$" >/dev/null 2>&1 || fail "the silent rig was told more than once"
[[ $(grep -c "does not answer through Hamlib" "$WORK/verevav.log") -eq 1 ]] || fail "told more than once on the terminal"

start_rigctld
echo "rigctld started again"
wait_window "^Hamlib$" 15 >/dev/null || fail "no message of the rig's return"
grep -q "answers through Hamlib again" "$WORK/verevav.log" || fail "the return is not the message"
shot back

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "exit code $status"
[[ $status -eq 0 ]] || fail "exit code $status"
ptt_is 0 || fail "the rig was left keyed"
echo "ok"

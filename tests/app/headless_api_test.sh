#!/usr/bin/env bash
# The station without a window, on a sound server and with no display, driven
# by real clients of its local API (headless_api_check.py): the greeting,
# errors that leave the connection up, several clients, one that never reads
# and one that floods and is dropped, transmit and receive with their events.
# Then, while it transmits, SIGTERM: the radio (CAT on a pseudo-terminal) is
# unkeyed, the setup file saved, the exit code 0. Last, the refusals: a sound
# device that cannot be opened, and an API port already taken.
#   headless_api_test.sh VEREVAV CHECK.py CLIENT-FOLDER
set -euo pipefail
verevav=$1 check=$2 client=$3
source "$(dirname "$0")/desktop_env.sh"
need socat python3
start_air
start_band_noise
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*"
    echo "--- rig line:"; od -c "$WORK/rig.bytes" | head
    echo "--- station:"; tail -n 40 "$WORK/station.log"; cat "$WORK/station.err" 2>/dev/null | tail -n 20
    exit 1
}
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
rig_line() { tr -d '\0' <"$WORK/rig.bytes"; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

socat pty,raw,echo=0,link="$WORK/ttyA" pty,raw,echo=0,link="$WORK/ttyB" 2>/dev/null &
STARTED+=($!)
wait_for 10 test -e "$WORK/ttyB" || fail "no pseudo-terminal"
cat "$WORK/ttyB" >"$WORK/rig.bytes" &
STARTED+=($!)

# Kenwood text commands (rig 12) by CAT, the API on a free port.
setup_file() {  # folder input-device
    mkdir -p "$1"
    printf '%s\n9600\nN\n8\n1\n12\n30\nG0HLS\n%s\n0\nCQ\nhere\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n' \
        "$WORK/ttyA" "$2" >"$1/VEZIVUz100_setup.txt"
}
port=$(free_port)
setup_file "$WORK/station" 0
printf 'keying=cat\napi=on\napi_port=%s\n' "$port" >"$WORK/station/verevav.ini"

(cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor \
    exec "$verevav" --headless >"$WORK/station.log" 2>"$WORK/station.err") &
pid=$!
STARTED+=($pid)
wait_for 30 grep -q "runs without a window" "$WORK/station.log" || fail "the station did not start"
grep -q "radio: keying by CAT" "$WORK/station.log" || fail "the radio's port was not opened"
echo "the station is up on port $port"

PYTHONPATH="$client" python3 "$check" "$port" || fail "the API check failed"

# The check left the station transmitting a long text.
wait_for 20 sh -c "tr -d '\\0' <'$WORK/rig.bytes' | grep -q '^TX;RX;TX;\$'" || fail "not keyed at the end: $(rig_line)"
grep -q "dropped: the client fell behind" "$WORK/station.log" || fail "the flooding client was not dropped with a reason"
touch -d '2000-01-01' "$WORK/station/VEZIVUz100_setup.txt"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "exit code $status"
wait_for 5 sh -c "tr -d '\\0' <'$WORK/rig.bytes' | grep -q '^TX;RX;TX;RX;\$'" || fail "not unkeyed at SIGTERM: $(rig_line)"
[[ "$(find "$WORK/station/VEZIVUz100_setup.txt" -newermt '2001-01-01')" ]] || fail "the setup file was not saved"
grep -qx "G0HLS" "$WORK/station/VEZIVUz100_setup.txt" || fail "the saved setup file lost the callsign"
grep -q "stopped; the radio is unkeyed and the setup file saved" "$WORK/station.log" || fail "no word of the end"
echo "SIGTERM while keyed: unkeyed ($(rig_line)), setup saved, exit 0"
echo "--- what the station printed"; cat "$WORK/station.log"

# A rig keyed through Hamlib, shared through rigctld (Hamlib's dummy rig with
# its PTT kept by rigctld): keyed by the API's TX, its dial read and printed,
# unkeyed at SIGTERM.
if command -v rigctld >/dev/null && command -v rigctl >/dev/null; then
    rport=$(free_port)
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$rport" >"$WORK/rigctld.log" 2>&1 &
    STARTED+=($!)
    ptt() { rigctl -m 2 -r "127.0.0.1:$rport" t 2>/dev/null; }
    wait_for 10 sh -c "rigctl -m 2 -r 127.0.0.1:$rport F 7074000 2>/dev/null" || fail "rigctld did not start"
    port=$(free_port)
    printf 'keying=hamlib\nhamlib_model=2\nhamlib_port=127.0.0.1:%s\napi=on\napi_port=%s\n' "$rport" "$port" \
        >"$WORK/station/verevav.ini"
    (cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor \
        exec "$verevav" --headless >"$WORK/hamlib.log" 2>&1) &
    pid=$!
    STARTED+=($pid)
    wait_for 30 grep -q "runs without a window" "$WORK/hamlib.log" || { cat "$WORK/hamlib.log"; fail "no start with Hamlib"; }
    grep -q "radio: keying through Hamlib" "$WORK/hamlib.log" || { cat "$WORK/hamlib.log"; fail "Hamlib not chosen"; }
    wait_for 15 grep -q "radio: dial 7.074000 MHz" "$WORK/hamlib.log" || { cat "$WORK/hamlib.log"; fail "no dial read"; }
    python3 - "$port" <<'PY'
import json, socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
f = s.makefile("rw")
f.readline()
def ask(request):
    f.write(json.dumps(request) + "\n"); f.flush()
    while True:
        answer = json.loads(f.readline())
        if "reply" in answer: return answer
for _ in range(150):  # TX inhibit keeps TX off a busy channel: wait for the squelch to close
    if not ask({"cmd": "status"})["squelch_open"]: break
    time.sleep(0.2)
ask({"cmd": "queue", "text": "a long text to keep the station keyed " * 4})
ask({"cmd": "tx"})
PY
    wait_for 15 sh -c "[ \"\$(rigctl -m 2 -r 127.0.0.1:$rport t 2>/dev/null)\" = 1 ]" || { cat "$WORK/hamlib.log"; fail "the API's TX did not key through Hamlib"; }
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || { cat "$WORK/hamlib.log"; fail "exit code $status with Hamlib"; }
    [[ "$(ptt)" == 0 ]] || fail "left keyed through Hamlib at SIGTERM"
    echo "Hamlib through rigctld: keyed by the API, the dial read, unkeyed at SIGTERM"
fi

# A sound device that does not exist: a clear message, code 1, nothing saved.
setup_file "$WORK/nosound" 97
before=$(md5sum <"$WORK/nosound/VEZIVUz100_setup.txt")
status=0
(cd "$WORK/nosound" && exec "$verevav" --headless >"$WORK/nosound.log" 2>&1) || status=$?
[[ $status -eq 1 ]] || fail "a missing sound device gave exit code $status"
grep -q "the sound device cannot be opened" "$WORK/nosound.log" || { cat "$WORK/nosound.log"; fail "no clear message"; }
[[ "$(md5sum <"$WORK/nosound/VEZIVUz100_setup.txt")" == "$before" ]] || fail "the setup file changed"
echo "a missing sound device: refused with code 1"

# The API's port (from the command line this time) already taken: refused
# with code 1.
taken=$(free_port)
python3 -c "import socket, time; s = socket.socket(); s.bind(('127.0.0.1', $taken)); s.listen(); print('held', flush=True); time.sleep(60)" \
    >"$WORK/holder.log" &
holder=$!
STARTED+=($holder)
wait_for 10 grep -q held "$WORK/holder.log" || fail "could not hold a port"
status=0
(cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor \
    exec timeout 30 "$verevav" --headless --api-port="$taken" >"$WORK/taken.log" 2>&1) || status=$?
kill "$holder" 2>/dev/null || true
[[ $status -eq 1 ]] || { cat "$WORK/taken.log"; fail "a taken port gave exit code $status"; }
grep -q "cannot listen on 127.0.0.1 port $taken" "$WORK/taken.log" || { cat "$WORK/taken.log"; fail "no clear message"; }
echo "a taken port: refused with code 1"
echo "ok"

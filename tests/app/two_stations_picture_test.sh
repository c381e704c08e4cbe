#!/usr/bin/env bash
# Two programs on one sound server, as in two_stations_test.sh: A's operator
# drops a picture request for B into A's Shared/Data.txt; B opens its
# "Remote Image Send" window and sends the picture from its Shared folder;
# A's "Image Receive" window opens on the announcement and draws it. A's
# operator then saves it with a right click, as anyone would, and the JPEG
# must be the LoRes size with the picture's dark half and bright half.
# The request and announcement at 0.5 baud and the LoRes picture (72 s)
# take some five minutes.
#   two_stations_picture_test.sh VEREVAV [SCREENSHOT.png]
set -euo pipefail
verevav=$1 shot=${2:-}
source "$(dirname "$0")/desktop_env.sh"
source "$(dirname "$0")/two_stations.sh"
need convert identify
start_display
start_air
start_band_noise

# Six-letter callsigns: after a five-letter one the "%" of a request stands
# where the station looks for the "%" of an announcement.
setup_station a DL1AAA 0
setup_station b DL1BBB 960

start_station a cable_ab cable_ba.monitor DL1AAA
start_station b cable_ba cable_ab.monitor DL1BBB
echo "both stations are up"
convert -size 320x480 xc:black xc:white +append "$WORK/b/Shared/harbour.png"
sleep 3

printf 'DL1BBB+[%%Sharbour.png]' >"$WORK/a/Shared/Data.txt"
echo "A's request is in A's Shared/Data.txt"

stop_stations() {  # as an operator would; their timing tells whether the machine kept up
    [[ -z "${STOPPED:-}" ]] || return 0
    STOPPED=1
    for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    for station in a b; do echo "--- $station's timing"; cat "$WORK/$station.timing" 2>/dev/null || true; done
}
fail() {
    echo "$1"
    stop_stations
    grep -v '^ALSA\|^Expression\|^Cannot connect\|jack' "$WORK"/a.log "$WORK"/b.log | tail -n 20 || true
    exit 1
}
wait_window "^Remote Image Send$" 420 >/dev/null || fail "B opened no send window"
echo "B sends the picture"
receiver=$(wait_window "^Image Receive$" 300) || fail "A opened no receive window"
echo "A receives the picture"
sleep 40
if [[ -n "$shot" ]]; then import -window root -crop 1000x900+0+0 "$shot" && echo "screenshot while sending: $shot"; fi
# B's window closes once its last line has begun; A's last line comes a
# moment later.
for _ in $(seq 300); do xdotool search --name "^Remote Image Send$" >/dev/null 2>&1 || break; sleep 1; done
xdotool search --name "^Remote Image Send$" >/dev/null 2>&1 && fail "B's send window never closed"
sleep 5

# "Save Pic" by a right click on the picture; the name typed in the dialog.
xdotool mousemove --window "$receiver" 320 240 click 3
dialog=$(wait_window "^Save Pic$" 30) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
sleep 1
xdotool type --delay 20 "$WORK/a/received"
xdotool key Return
for _ in $(seq 50); do [[ -s "$WORK/a/received.jpg" ]] && break; sleep 0.2; done
[[ -s "$WORK/a/received.jpg" ]] || fail "A saved no received.jpg"

size=$(identify -format '%m %w %h' "$WORK/a/received.jpg")
# Nothing marks where a line begins: the receiver starts its lines when it
# has decoded the announcement, so the picture comes out turned sideways by
# that delay (the operator's phase buttons set it right). Whatever the turn,
# half its columns must be dark and half bright.
read -r dark bright < <(convert "$WORK/a/received.jpg" -colorspace gray -scale '160x1!' -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { if ($3 + 0 < 64) d++; else if ($3 + 0 > 191) b++ } END { print d + 0, b + 0 }')
echo "saved: $size; columns dark $dark, bright $bright of 160"
stop_stations
[[ "$size" == "JPEG 160 120" ]] || fail "not a 160 x 120 JPEG"
(( dark >= 60 && bright >= 60 )) || fail "the picture did not come through"
echo "ok"

#!/usr/bin/env bash
# Two programs on one sound server, as in two_stations_test.sh: A's operator
# drops a picture request for B into A's Shared/Data.txt; B opens its
# "Remote Image Send" window and sends the picture from its Shared folder;
# A's "Image Receive" window opens on the announcement and draws it. A's
# operator then saves it with a right click, as anyone would, and the JPEG
# must be the LoRes size with the picture's dark left and bright right half.
# The request and announcement at 0.5 baud and the LoRes picture (72 s)
# take some five minutes.
#   two_stations_picture_test.sh VEREVAV [SCREENSHOT.png]
set -euo pipefail
verevav=$1 shot=${2:-}
source "$(dirname "$0")/desktop_env.sh"
need convert identify
start_display
start_air

setup_station() {  # folder callsign x
    mkdir -p "$WORK/$1"
    printf 'COM0\n9600\nN\n8\n1\n0\n30\n%s\n0\n0\nCQ CQ CQ de %s\nnoplace\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n%s\n0\n943\n575\nAA99zz30\nNo message\n' \
        "$2" "$2" "$3" >"$WORK/$1/VEZIVUz100_setup.txt"
}
# Six-letter callsigns: after a five-letter one the "%" of a request stands
# where the station looks for the "%" of an announcement.
setup_station a DL1AAA 0
setup_station b DL1BBB 960

start_station() {  # folder sink source callsign
    (cd "$WORK/$1" && PULSE_SINK=$2 PULSE_SOURCE=$3 exec "$verevav" >"$WORK/$1.log" 2>&1) &
    STARTED+=($!)
    PIDS+=($!)
    dismiss_rig_dialog
    wait_window "^ VEREVAV v1.00  $4" 30 >/dev/null
}
PIDS=()
start_station a cable_ab cable_ba.monitor DL1AAA
start_station b cable_ba cable_ab.monitor DL1BBB
echo "both stations are up"
convert -size 320x480 xc:black xc:white +append "$WORK/b/Shared/harbour.png"
sleep 3

printf 'DL1BBB+[%%Sharbour.png]' >"$WORK/a/Shared/Data.txt"
echo "A's request is in A's Shared/Data.txt"

fail() {
    echo "$1"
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
left=$(convert "$WORK/a/received.jpg" -crop 60x100+10+10 -colorspace gray -format '%[fx:mean]' info:)
right=$(convert "$WORK/a/received.jpg" -crop 60x100+90+10 -colorspace gray -format '%[fx:mean]' info:)
echo "saved: $size, left half $left, right half $right"
for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
[[ "$size" == "JPEG 160 120" ]] || fail "not a 160 x 120 JPEG"
awk -v l="$left" -v r="$right" 'BEGIN { exit !(l < 0.25 && r > 0.75) }' || fail "the picture did not come through"
echo "ok"

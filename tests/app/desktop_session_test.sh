#!/usr/bin/env bash
# An operator's session in a real window: a station's signal at -15 dB comes
# in through the sound server while the operator clicks the squelch bar,
# switches on a notch and drags it, opens the notch dialog, right-clicks the
# screens, types, and edits the QTH and the locator from their dialogs.
# Screenshots of each step land in the artifacts folder; chosen pixels are
# checked against the display's layout, and the setup file written at exit
# must hold the edited texts.
#   desktop_session_test.sh VEREVAV VEREVAV_MODEM ARTIFACTS
set -euo pipefail
verevav=$(realpath "$1") modem=$(realpath "$2") artifacts=$3
source "$(dirname "$0")/desktop_env.sh"
need import convert paplay
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
start_display
start_air

# A station below the noise: its text through the channel at -15 dB, played
# over and over into the station's ear at an eighth of its level, so that the
# noise, several times the level of the tones, mostly stays within full scale.
printf 'cq cq cq de g0bbb g0bbb pse k  the quick brown fox jumps over the lazy dog 0123456789 ' |
    "$modem" encode -o - | "$modem" channel --snr -15 --seed 7 - -o "$WORK/signal.wav"
(while true; do paplay --device=cable_ba --volume=32768 "$WORK/signal.wav" 2>/dev/null || exit; done) &
STARTED+=($!)

mkdir -p "$WORK/station"
printf 'COM0\n9600\nN\n8\n1\n0\n30\nG0AAA\n0\n0\nCQ CQ CQ de G0AAA\nnoplace\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n' \
    >"$WORK/station/VEZIVUz100_setup.txt"
(cd "$WORK/station" && PULSE_SINK=cable_ab PULSE_SOURCE=cable_ba.monitor exec "$verevav" >"$WORK/verevav.log" 2>&1) &
pid=$!
STARTED+=($pid)
dismiss_rig_dialog
id=$(wait_window "^ VEREVAV v1.00  G0AAA" 30)
eval "$(xdotool getwindowgeometry --shell "$id")"  # X Y WIDTH HEIGHT of the window
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
# The client area ends at the window's bottom edge; the display hangs from it.
dy=$((HEIGHT - 518)) dx=$((WIDTH - 927))
sx() { echo $((X + $1)); }             # client x -> screen x
sy() { echo $((Y + HEIGHT - 518 + $1)); }  # display row (client y - dy) -> screen y

step=0
shot() {  # name: a screenshot of the window
    step=$((step + 1))
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$artifacts/$(printf %02d "$step")-$1.png"
    last="$artifacts/$(printf %02d "$step")-$1.png"
}
# The colour of a client pixel in the last screenshot (x, row below dy), as r,g,b.
pixel() {
    local y=$((HEIGHT - 518 + $2))
    convert "$last" -format "%[fx:int(255*p{$1,$y}.r+0.5)],%[fx:int(255*p{$1,$y}.g+0.5)],%[fx:int(255*p{$1,$y}.b+0.5)]" info:
}
expect_pixel() {  # x row colour what
    local got
    got=$(pixel "$1" "$2")
    [[ "$got" == "$3" ]] || { echo "FAIL: $4: pixel ($1, dy+$2) is $got, not $3 (see $last)"; exit 1; }
    echo "ok: $4"
}
click() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click "$3"; sleep 0.5; }

sleep 20  # let the waterfall fill
shot live-waterfall

# The squelch line goes where the bar is clicked.
click 15 420 1
shot squelch-set
expect_pixel 15 420 255,255,0 "the squelch line follows the click on the bar"

# Notch 1 on: its green marker appears around column 75.
click 175 502 1
shot notch-on
expect_pixel 73 400 0,255,0 "notch 1's left marker line"
expect_pixel 77 400 0,255,0 "notch 1's right marker line"

# Dragged past the right edge it stops at column 355.
xdotool mousemove "$(sx 75)" "$(sy 400)" mousedown 1
for x in 120 200 300 400 500; do xdotool mousemove "$(sx $x)" "$(sy 400)"; sleep 0.1; done
xdotool mouseup 1
sleep 0.5
shot notch-dragged
expect_pixel 357 400 0,255,0 "the dragged notch stops at column 355"

# A carrier in the band takes the peak, the yellow marker, off the station;
# notch 1 dragged onto it gives the peak back. Column 261 shows the carrier's
# bin (1560.06 Hz).
yellow_in() {  # first_column last_column: yellow pixels in the waterfall's columns
    local y=$((HEIGHT - 518 + 370))
    convert "$last" -crop "$(($2 - $1 + 1))x85+$1+$y" +repage -fill black +opaque yellow -fill white -opaque yellow \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}
sox -q -n -r 8000 -c 1 -b 32 -e floating-point "$WORK/carrier.wav" synth 30 sine 1560.0586 vol 0.4
(while true; do paplay --device=cable_ba "$WORK/carrier.wav" 2>/dev/null || exit; done) &
STARTED+=($!)
sleep 8
shot carrier
on_carrier=$(yellow_in 258 264)
echo "peak markers on the carrier: $on_carrier of 85 rows"
(( on_carrier >= 60 )) || { echo "FAIL: the carrier does not hold the peak (see $last)"; exit 1; }
xdotool mousemove "$(sx 355)" "$(sy 400)" mousedown 1
for x in 330 300 280 265 261; do xdotool mousemove "$(sx $x)" "$(sy 400)"; sleep 0.1; done
xdotool mouseup 1
sleep 8
shot carrier-notched
expect_pixel 259 400 0,255,0 "notch 1 sits on the carrier"
on_carrier=$(yellow_in 258 264)
echo "peak markers on the notched carrier: $on_carrier of 85 rows"
(( on_carrier <= 10 )) || { echo "FAIL: the peak stays on the notched carrier (see $last)"; exit 1; }
echo "ok: the notch moves the peak off the carrier"

# A right click in the display opens the notch dialog.
click 200 400 3
dialog=$(wait_window "^Notch Widths" 10)
sleep 0.5
import -window root "$artifacts/$(printf %02d $((step + 1)))-notch-dialog.png"; step=$((step + 1))
xdotool windowfocus --sync "$dialog" key Escape || true
sleep 0.5
xdotool search --name "^Notch Widths" >/dev/null 2>&1 && { echo "FAIL: the notch dialog did not close"; exit 1; }
echo "ok: the notch dialog opened on a right click in the display and closed"

# The receive screen's copy and paste menu.
xdotool mousemove "$(sx 200)" $((Y + 100)) click 3
sleep 0.5
shot receive-menu
xdotool key Escape

# Typing in the transmit window, which ends 158 pixels above the bottom edge.
xdotool mousemove "$(sx 100)" $((Y + HEIGHT - 178)) click 1
sleep 0.3
xdotool type --delay 50 "hello de g0aaa"
sleep 0.5
shot typed

# The QTH from its dialog, opened by a right click on the QTH button.
click $((dx + 464)) 502 3
dialog=$(wait_window "^QTH, location$" 10)
xdotool windowfocus --sync "$dialog" key ctrl+a
xdotool type --delay 30 "Cambridge"
sleep 0.3
import -window root "$artifacts/$(printf %02d $((step + 1)))-qth-dialog.png"; step=$((step + 1))
xdotool key Return
sleep 0.5

# The locator from the Options menu: File, then Options, down to the fourth item.
xdotool mousemove $((X + 15)) $((Y + 10)) click 1
sleep 0.3
xdotool key Right Down Down Down Return
dialog=$(wait_window "^Locator square and transmit power in dBm$" 10)
xdotool windowfocus --sync "$dialog" key ctrl+a
xdotool type --delay 30 "IO92ab40"
xdotool key Return
sleep 0.5
shot after-edits

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || { echo "FAIL: exit code $status"; cat "$WORK/verevav.log"; exit 1; }
setup="$WORK/station/VEZIVUz100_setup.txt"
[[ "$(sed -n 12p "$setup")" == "Cambridge" ]] || { echo "FAIL: QTH not saved"; cat "$setup"; exit 1; }
[[ "$(sed -n 19p "$setup")" == "IO92ab40" ]] || { echo "FAIL: locator not saved"; cat "$setup"; exit 1; }
echo "ok: the QTH and the locator edited in their dialogs are in the setup file"
echo "screenshots: $artifacts"

# Sourced by the desktop tests: a virtual X display and a sound server whose
# null sinks are the "air" between programs, both started for the test alone
# and stopped when it ends. Needs xvfb, xauth, xdotool, pulseaudio; a window
# manager needs openbox and x11-utils.

WORK=$(mktemp -d /tmp/verevav-desktop.XXXXXX)
STARTED=()

finish() {
    for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [[ -n "${PULSE_SERVER:-}" ]]; then pulseaudio -k 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [[ "${KEEP_WORK:-}" == 1 ]]; then echo "test folder kept: $WORK"; else rm -rf "$WORK"; fi
}
trap finish EXIT

need() {
    for program in "$@"; do
        command -v "$program" >/dev/null || { echo "missing $program: run scripts/setup.sh"; exit 1; }
    done
}

# The display, the sound server and the stations' programs run before any
# build beside them, where that is allowed: a station's sound must not stall.
STATION_PRIORITY=(nice -n -10)

# A display of its own: Xvfb picks a free number and writes it to fd 3.
start_display() {
    need Xvfb xdotool
    exec 3>"$WORK/display"
    "${STATION_PRIORITY[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    STARTED+=($!)
    for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
    exec 3>&-
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    echo "display $DISPLAY"
}

# A window manager on the display, as on a desktop: it frames every window
# with a title bar and borders, and closes one on Alt+F4.
start_window_manager() {
    need openbox xprop
    HOME="${HOME:-$WORK}" openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    STARTED+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return
        sleep 0.1
    done
    echo "the window manager did not start:"; cat "$WORK/openbox.log"; exit 1
}

# The outer rectangle of a framed window as the X server has it: the
# client's place and size widened by the frame the window manager reports.
# Prints "x y width height".
outer_rectangle() {
    local id=$1 x y w h extents
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# A sound server with two null sinks at 8000 Hz, cable_ab and cable_ba.
start_air() {
    need pulseaudio pactl
    local air="$WORK/air"
    mkdir -p "$air"
    export PULSE_RUNTIME_PATH="$air" PULSE_SERVER="unix:$air/native" PULSE_STATE_PATH="$air" HOME="${HOME:-$WORK}"
    pulseaudio --daemonize=yes -n --disable-shm=yes --exit-idle-time=-1 --log-target="file:$air/log" \
        --high-priority=yes --realtime=yes \
        -L "module-native-protocol-unix socket=$air/native auth-anonymous=1" \
        -L "module-null-sink sink_name=cable_ab rate=8000 format=float32le channels=2" \
        -L "module-null-sink sink_name=cable_ba rate=8000 format=float32le channels=2"
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.2; done
    pactl info >/dev/null 2>&1 || { echo "the sound server did not start:"; cat "$air/log"; exit 1; }
}

# The band's own noise on both cables, some 35 dB below a station's signal in
# 2500 Hz, for as long as a test may run. A receiver always hears noise on
# the air; on digital silence its squelch stays where the last signal left
# it, perhaps open, and the channel may count as busy for good.
start_band_noise() {
    need sox paplay
    sox -n -r 8000 -c 1 -b 16 "$WORK/band-noise.wav" synth 1800 whitenoise vol 0.02
    for cable in cable_ab cable_ba; do
        paplay --device="$cable" "$WORK/band-noise.wav" &
        STARTED+=($!)
    done
}

# Waits for a window whose title matches; prints its id.
wait_window() {
    local name=$1 seconds=${2:-60} id
    for _ in $(seq $((seconds * 5))); do
        id=$(xdotool search --name "$name" 2>/dev/null | head -n 1 || true)
        [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "no window '$name' after ${seconds}s" >&2
    return 1
}

# Dismisses the PTT/CAT dialog as an operator would: Cancel, by its key.
dismiss_rig_dialog() {
    local id
    id=$(wait_window "^PTT/CAT settings$" 60)
    xdotool windowfocus --sync "$id"
    xdotool key Escape
}

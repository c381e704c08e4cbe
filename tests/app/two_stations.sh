# Sourced by the tests of two programs on one sound server, after
# desktop_env.sh: each station's folder with its setup file, and its program
# started on its cables with the PTT/CAT dialog dismissed. Needs $verevav.

setup_station() {  # folder callsign x (the window's left edge)
    mkdir -p "$WORK/$1"
    printf 'COM0\n9600\nN\n8\n1\n0\n30\n%s\n0\n0\nCQ CQ CQ de %s\nnoplace\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n%s\n0\n943\n575\nAA99zz30\nNo message\n' \
        "$2" "$2" "$3" >"$WORK/$1/VEZIVUz100_setup.txt"
    # Full drive: the stations hear each other at the level these tests were
    # measured at (the drive's own test checks the level).
    printf 'transmit_drive_db=0\n' >"$WORK/$1/verevav.ini"
}

# The stations' programs, in the order started.
PIDS=()

start_station() {  # folder sink source callsign
    (cd "$WORK/$1" && PULSE_SINK=$2 PULSE_SOURCE=$3 VEREVAV_TIMING="$WORK/$1.timing" exec "${STATION_PRIORITY[@]}" "$verevav" \
        >"$WORK/$1.log" 2>&1) &
    STARTED+=($!)
    PIDS+=($!)
    dismiss_rig_dialog
    wait_window "^ VEREVAV v1.00  $4" 30 >/dev/null
}

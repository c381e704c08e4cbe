#!/usr/bin/env bash
# The window's place and size under a window manager, which frames it with a
# title bar and borders: the setup file keeps the outer rectangle, frame
# included, and the window comes back there. A start followed by a close
# with no change saves the numbers it started with, however often.
#   window_placement_test.sh VEREVAV [SCREENSHOT.png]
set -euo pipefail
verevav=$1 shot=${2:-}
source "$(dirname "$0")/desktop_env.sh"
start_display
start_window_manager
start_air

[[ -n "$shot" ]] && rm -f "$shot"
mkdir -p "$WORK/station"
cd "$WORK/station"

# Lines 15 to 18 of the setup file: x, y, width, height.
saved() { sed -n '15,18p' VEZIVUz100_setup.txt | tr '\n' ' ' | sed 's/ $//'; }

# Starts the program, takes what the X server shows of its window, and
# closes it as an operator does (Alt+F4 through the window manager).
run_once() {
    "$verevav" >>"$WORK/verevav.log" 2>&1 &
    local pid=$! id
    STARTED+=($pid)
    dismiss_rig_dialog
    id=$(wait_window "^ VEREVAV v1.00" 30)
    sleep 2  # framed and placed
    shown=$(outer_rectangle "$id")
    if [[ -n "$shot" && ! -s "$shot" ]]; then import -window root "$shot" && echo "screenshot: $shot"; fi
    xdotool windowactivate --sync "$id"
    xdotool key alt+F4
    local status=0
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || { echo "exit code $status"; cat "$WORK/verevav.log"; exit 1; }
}

fail=0
expect_same() {
    local what=$1 got=$2 want=$3
    if [[ "$got" == "$want" ]]; then echo "ok: $what: $got"; else echo "FAILED: $what: $got, not $want"; fail=1; fi
}

# A new folder: the setup file's default placement, then the same at every start.
for start in 1 2 3; do
    run_once
    expect_same "start $start, on screen" "$shown" "0 0 943 575"
    expect_same "start $start, saved" "$(saved)" "0 0 943 575"
done

# A placement of the operator's: the window shows there and keeps it.
sed -i '15s/.*/120/; 16s/.*/90/; 17s/.*/1000/; 18s/.*/700/' VEZIVUz100_setup.txt
for start in 1 2; do
    run_once
    expect_same "placed, start $start, on screen" "$shown" "120 90 1000 700"
    expect_same "placed, start $start, saved" "$(saved)" "120 90 1000 700"
done
exit $fail

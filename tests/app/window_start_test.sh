#!/usr/bin/env bash
# The program in a real window: started in an empty folder, the PTT/CAT
# dialog dismissed, the title checked, a screenshot taken, then closed; the
# setup file it writes at exit must be the default one, byte for byte.
#   window_start_test.sh VEREVAV PRINT_DEFAULT_SETUP [SCREENSHOT.png]
set -euo pipefail
verevav=$1 print_default=$2 shot=${3:-}
source "$(dirname "$0")/desktop_env.sh"
start_display
start_air

mkdir -p "$WORK/station"
cd "$WORK/station"
"$verevav" >"$WORK/verevav.log" 2>&1 &
pid=$!
STARTED+=($pid)

dismiss_rig_dialog
id=$(wait_window "^ VEREVAV v1.00" 30)
title=$(xdotool getwindowname "$id")
echo "title: '$title'"
[[ "$title" == " VEREVAV v1.00  nocall" ]] || { echo "wrong title"; exit 1; }
geometry=$(xdotool getwindowgeometry "$id")
echo "$geometry"
sleep 2
if [[ -n "$shot" ]]; then
    import -window root -crop 943x575+0+0 "$shot" && echo "screenshot: $shot"
fi

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "exit code $status"
[[ $status -eq 0 ]] || { cat "$WORK/verevav.log"; exit 1; }

"$print_default" >"$WORK/expected_setup.txt"
if ! cmp "$WORK/expected_setup.txt" VEZIVUz100_setup.txt; then
    diff "$WORK/expected_setup.txt" VEZIVUz100_setup.txt || true
    exit 1
fi
for page in VIDeraz.htm Tour.htm RIDAzavi.htm Syntax.htm Rules.htm; do
    [[ -s "Help/$page" ]] || { echo "Help/$page missing"; exit 1; }
done
[[ -d Shared ]] || { echo "no Shared folder"; exit 1; }
echo "ok"

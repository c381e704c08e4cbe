#!/usr/bin/env bash
# Pictures through the air and back, offline: a test picture made here (colour
# bars, a grey ramp and a seeded plasma) goes through picture-encode, the test
# channel at 0, -5, -10 and -15 dB with a 0.5 Hz offset, and picture-decode,
# in every mode. Prints, per mode and channel, the PSNR of the decoded picture
# against the original stretched to the receiver's size (as decoded, and with
# the demodulator's level curve v = 1.457 p - 61 undone), and the speed of
# picture-encode and picture-decode in real-time multiples. Leaves in OUT
# (default picture-round-trip/) the table as CSV and side-by-side.png: the
# original and the pictures decoded at each SNR, one row per mode.
#   bench/picture_round_trip.sh [BUILD_DIR] [OUT]
# Takes about four minutes on two cores (most of it the HD picture).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-picture-round-trip}
tool="$build/verevav-modem"
[[ -x "$tool" ]] || { echo "no $tool: build verevav-modem first" >&2; exit 2; }
command -v convert >/dev/null && command -v compare >/dev/null || { echo "needs ImageMagick" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The test picture, 640 x 480.
convert -size 80x160 xc:white xc:yellow xc:cyan xc:lime xc:magenta xc:red xc:blue xc:black +append "$work/bars.png"
convert -size 160x640 gradient:black-white -rotate 90 "$work/ramp.png"
convert -seed 7 -size 640x160 plasma:fractal -blur 0x3 "$work/plasma.png"
convert "$work/bars.png" "$work/ramp.png" "$work/plasma.png" -append "$out/test-picture.png"

# Seconds of elapsed time for a command.
timed() { /usr/bin/time -f "%e" -o "$work/time" "$@"; cat "$work/time"; }
psnr() { { compare -metric PSNR "$1" "$2" null: 2>&1 || true; } | awk '{print $1}'; }

csv="$out/picture-round-trip.csv"
echo "mode,channel,psnr_db,psnr_levels_undone_db" >"$csv"
echo "mode  channel         PSNR dB   levels undone dB"
rows=()
for mode in S L V F; do
  case $mode in S) size=160x120 ;; L) size=320x240 ;; *) size=640x480 ;; esac
  ref="$work/ref-$mode.png"
  if [[ $mode == F ]]; then
    convert "$out/test-picture.png" -scale 640x480! -color-matrix '0.3 0.6 0.1 0.3 0.6 0.1 0.3 0.6 0.1' "$ref"
  else
    convert "$out/test-picture.png" -scale 640x480! -scale "$size!" "$ref"
  fi
  enc=$(timed "$tool" picture-encode --mode $mode "$out/test-picture.png" -o "$work/clean.wav")
  seconds=$(python3 -c "import os; print((os.path.getsize('$work/clean.wav') - 44) / 4 / 8000)")
  tiles=("$ref")
  for snr in clean 0 -5 -10 -15; do
    if [[ $snr == clean ]]; then
      cp "$work/clean.wav" "$work/rx.wav"
    else
      "$tool" channel --snr "$snr" --offset 0.5 --seed 1 "$work/clean.wav" -o "$work/rx.wav"
    fi
    dec=$(timed "$tool" picture-decode --mode $mode --phase 13 "$work/rx.wav" -o "$work/got-$mode-$snr.png")
    [[ $snr == clean ]] && decClean=$dec
    # p = v / 1.457 + 41.87 (divided first: each step is clipped to the range)
    convert "$work/got-$mode-$snr.png" -evaluate divide 1.457 -evaluate add $((4187 * 257 / 100)) "$work/lev.png"
    p=$(psnr "$work/got-$mode-$snr.png" "$ref")
    l=$(psnr "$work/lev.png" "$ref")
    label=$([[ $snr == clean ]] && echo "no channel" || echo "$snr dB, 0.5 Hz")
    printf "%-5s %-15s %7s   %7s\n" $mode "$label" "$p" "$l"
    echo "$mode,$snr,$p,$l" >>"$csv"
    tiles+=("$work/got-$mode-$snr.png")
  done
  convert "${tiles[@]}" -scale 256x192! +append "$work/row-$mode.png"
  rows+=("$work/row-$mode.png")
  python3 -c "print(f'$mode: {$seconds:.0f} s of picture; encode {$seconds/max($enc,0.01):.0f} x real time, decode {$seconds/max($decClean,0.01):.0f} x real time')" >>"$work/speed"
done
convert "${rows[@]}" -append "$out/side-by-side.png"
echo
echo "columns of side-by-side.png: original (stretched to the receiver's size), no channel, 0, -5, -10, -15 dB"
echo "rows: S Lo-res, L Hi-res, V HD, F KAP-FAX; decoded with --phase 13 (the receive filter's delay)"
echo
echo "== speed (one core, elapsed time of the whole tool)"
cat "$work/speed"
echo "($csv, $out/side-by-side.png)"

#!/usr/bin/env bash
# Sets up, builds and starts verevav. Until the desktop program exists this
# shows the modem tool and sends a short text through a noisy channel.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(scripts/build.sh | tail -n 1)
modem="$dir/verevav-modem"
"$modem" --help
echo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
text="CQ CQ de G0ABC: hello from verevav at 1 baud, -16 dB"
echo "== encode:  '$text'"
echo "$text" | "$modem" encode --baud 1 -o "$work/clean.wav"
echo "== channel: noise at -16 dB SNR in 2500 Hz, 0.5 Hz offset"
"$modem" channel --snr -16 --offset 0.5 --seed 7 "$work/clean.wav" -o "$work/noisy.wav"
echo "== decode:"
"$modem" decode "$work/noisy.wav"
echo
echo "== simulate: two stations, a signal report asked and answered (docs/examples/query.txt)"
"$modem" simulate docs/examples/query.txt --out "$work/query.out" | grep -E 'tx window|receive: "\\n[A-Z0-9]+:'
echo "(the whole transcript and each station's folder: verevav-modem simulate docs/examples/query.txt)"

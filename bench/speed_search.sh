#!/usr/bin/env bash
# The deep receiver's speed search against SNR: for 1, 0.5 and 0.25 baud at
# spacing 3, and 1 and 0.5 baud at spacing 4, at the SNR where the deep
# receiver makes about 10 % character errors and at -20, -10, 0, +10 and
# +20 dB, several noise seeds each: right or not, after how many seconds of
# signal, and noise alone (twice as many seeds): never sure before its
# longest wait. Writes docs/speed-search.csv and the table docs/speed-search.md
# (with a constant offset: docs/speed-search-offset.{csv,md}).
#   bench/speed_search.sh [SEEDS [OFFSET_HZ]]
# VEREVAV_BUILD_DIR names an existing build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-5}
offset=${2:-0}
dir=${VEREVAV_BUILD_DIR:-build}
cmake --build "$dir" --target verevav_speed_search >&2
name=speed-search
[[ "$offset" != 0 ]] && name=speed-search-offset
{
  echo "Seconds of signal until the deep speed search decided, $seeds noise seeds a point"
  [[ "$offset" != 0 ]] && echo "(the signal $offset Hz off)"
  echo "(\`bench/speed_search.sh $*\`; the first SNR of each setup is where the deep receiver makes about 10 % character errors):"
  echo
  "$dir/bench/verevav_speed_search" "docs/$name.csv" "$seeds" "$offset"
} > "docs/$name.md"
cat "docs/$name.md"

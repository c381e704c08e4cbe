#!/usr/bin/env bash
# Runs the benchmarks and writes their figures to docs/:
#   - the receiver's speed on one hour of noisy signal, in process and through
#     `verevav-modem decode` (time and peak memory of the whole tool);
#   - CPU time of the simulator for a query and its answer at 0.5 baud;
#   - character error rate against SNR: docs/sensitivity.csv and .png, and the
#     table of SNR at 10 % and 1 % character errors on standard output.
# Takes about three minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --bench
dir=$(scripts/build.sh | tail -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== receiver speed (in process, one core)"
"$dir/bench/verevav_bench_decode" --benchmark_counters_tabular=true 2>/dev/null

echo "== simulator: a query and its answer at 0.5 baud"
"$dir/bench/verevav_bench_simulate" 2>/dev/null

echo "== verevav-modem decode on one hour of signal at -20 dB"
text=""
while (( ${#text} < 1600 )); do
  text+="Good morning from the hill station, conditions on 30m are poor today. QSL via bureau, 73! "
done
"$dir/verevav-modem" encode --text "$text" -o "$work/clean.wav"
"$dir/verevav-modem" channel --snr -20 --seed 1 "$work/clean.wav" -o "$work/hour.wav"
seconds=$(python3 -c "import os; print(os.path.getsize('$work/hour.wav') / 4 / 8000)")
/usr/bin/time -f "%e %M" -o "$work/time" "$dir/verevav-modem" decode "$work/hour.wav" >/dev/null
read -r elapsed peak <"$work/time"
python3 -c "print(f'audio {$seconds:.0f} s, decoded in {$elapsed} s: {$seconds/max($elapsed,0.01):.0f} x real time, peak memory {$peak/1024:.1f} MiB')"

echo "== sensitivity"
"$dir/bench/verevav_sensitivity" docs/sensitivity.csv 1000 2>/dev/null
gnuplot bench/sensitivity.gnuplot
echo "(docs/sensitivity.csv, docs/sensitivity.png)"

#!/usr/bin/env bash
# Both receivers against SNR, through the offline tool as an operator would
# use it: encode -> channel -> decode, several noise seeds a point.
#   setups: white noise at 1, 0.5 and 0.25 baud (spacing 3); the same with a
#   0.7 Hz offset and 50 ppm drift; spacing 4 at 0.5 baud; the three fading
#   channels at each speed.
# Writes docs/receivers.csv, docs/receivers.png (CER against SNR with the
# ideal-detection bound) and a table of the SNR at 10 % and 1 % CER on
# standard output.
#   bench/receivers.sh [CHARACTERS_PER_POINT [SEEDS [SETUPS]]]
#   bench/receivers.sh speed      (only the speed of both receivers, at the end)
# CHARACTERS_PER_POINT (default 1000) is split over SEEDS (default 3) noise
# seeds; SETUPS is a space-separated subset of the setup names below.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
[[ "$mode" == speed ]] && chars=0 || chars=${1:-1000}
seeds=${2:-3}
scripts/setup.sh --bench
dir=${VEREVAV_BUILD_DIR:-$(scripts/build.sh | tail -n 1)}  # an existing build folder may be named
tool="$dir/verevav-modem"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Speed: one hour of signal through each receiver, timed as user time (the
# best of three runs), which stays fair while other work shares the machine;
# with the load at the time.
speed() {
  echo "== speed: one hour of signal at -20 dB, 0.5 baud, decode alone (one core)"
  python3 bench/receivers.py text 1600 >"$work/hour.txt"
  "$tool" encode --baud 0.5 -o "$work/hour-clean.wav" <"$work/hour.txt"
  "$tool" channel --snr -20 --seed 1 "$work/hour-clean.wav" -o "$work/hour.wav"
  seconds=$(python3 -c "import os; print(os.path.getsize('$work/hour.wav') / 4 / 8000)")
  for receiver in standard deep; do
    user=1e9
    for run in 1 2 3; do  # the best of three
      /usr/bin/time -f "%U %M" -o "$work/time" "$tool" decode --receiver "$receiver" "$work/hour.wav" >/dev/null
      read -r took peak <"$work/time"
      user=$(python3 -c "print(min($user, $took))")
    done
    python3 -c "print(f'$receiver: audio {$seconds:.0f} s, {$user} s on one core: {$seconds/max($user,0.01):.0f} x real time, peak memory {$peak/1024:.1f} MiB')"
  done
  echo "(load average at the end: $(uptime | sed 's/.*load average: //'))"
}

if [[ "$mode" == speed ]]; then
  speed
  exit 0
fi

# name baud spacing channel-options first-snr last-snr
all_setups=(
  "white-1 1 3 - -27 -17"
  "white-0.5 0.5 3 - -30 -20"
  "white-0.25 0.25 3 - -33 -23"
  "offset-1 1 3 --offset=0.7,--drift=50 -27 -17"
  "offset-0.5 0.5 3 --offset=0.7,--drift=50 -30 -20"
  "offset-0.25 0.25 3 --offset=0.7,--drift=50 -33 -23"
  "spacing4-0.5 0.5 4 - -30 -20"
  "good-1 1 3 --fading=good -27 -12"
  "good-0.5 0.5 3 --fading=good -30 -15"
  "good-0.25 0.25 3 --fading=good -33 -18"
  "moderate-1 1 3 --fading=moderate -27 -12"
  "moderate-0.5 0.5 3 --fading=moderate -30 -15"
  "moderate-0.25 0.25 3 --fading=moderate -33 -18"
  "poor-1 1 3 --fading=poor -27 -12"
  "poor-0.5 0.5 3 --fading=poor -30 -15"
  "poor-0.25 0.25 3 --fading=poor -33 -18"
)
wanted=${3:-}

per_seed=$(( (chars + seeds - 1) / seeds ))
python3 bench/receivers.py text "$per_seed" > "$work/text.txt"

jobs="$work/jobs"
: > "$jobs"
for setup in "${all_setups[@]}"; do
  read -r name baud spacing options first last <<<"$setup"
  [[ -z "$wanted" || " $wanted " == *" $name "* ]] || continue
  "$tool" encode --baud "$baud" --spacing "$spacing" -o "$work/$name.wav" <"$work/text.txt"
  for ((snr = first; snr <= last; snr++)); do
    for ((seed = 1; seed <= seeds; seed++)); do
      echo "$name $baud $spacing $options $snr $seed" >>"$jobs"
    done
  done
done

# One job: channel once, decode with both receivers.
run_job() {
  local name=$1 baud=$2 spacing=$3 options=$4 snr=$5 seed=$6
  local noisy="$work/$name.$snr.$seed.wav" extra=()
  [[ "$options" == "-" ]] || IFS=, read -r -a extra <<<"$options"
  "$tool" channel --snr "$snr" --seed "$seed" "${extra[@]}" "$work/$name.wav" -o "$noisy"
  for receiver in standard deep; do
    "$tool" decode --receiver "$receiver" --baud "$baud" --spacing "$spacing" "$noisy" >"$work/out.$name.$snr.$seed.$receiver"
    echo "$name $baud $spacing $snr $seed $receiver $(python3 bench/receivers.py cer "$work/text.txt" "$work/out.$name.$snr.$seed.$receiver")"
  done
  rm -f "$noisy"
}
export -f run_job
export tool work
xargs -P "$(nproc)" -L 1 bash -c 'run_job "$@"' _ <"$jobs" >"$work/results"

python3 bench/receivers.py report "$work/results" docs/receivers.csv docs/receivers.gnuplot.dat
gnuplot -e "data='docs/receivers.gnuplot.dat'; out='docs/receivers.png'" bench/receivers.gnuplot
rm -f docs/receivers.gnuplot.dat
echo "(docs/receivers.csv, docs/receivers.png)"

speed

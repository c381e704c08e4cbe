#!/usr/bin/env bash
# Both receivers against SNR, through the offline tool as an operator would
# use it: encode -> channel -> decode, several noise seeds a point.
#   setups: white noise at 1, 0.5 and 0.25 baud (spacing 3); the same with a
#   0.7 Hz offset and 50 ppm drift; spacing 4 at 0.5 baud; the three fading
#   channels at each speed.
# Keeps every decode's result in docs/receivers-results.txt (a run of some
# setups replaces only theirs), and from all of them writes docs/receivers.csv,
# docs/receivers.png (CER against SNR in white noise with the ideal-detection
# bound), docs/receivers-fading.png (the three fading channels) and a table
# of the SNR at 10 % and 1 % CER on standard output.
#   bench/receivers.sh [CHARACTERS_PER_POINT [SEEDS [SETUPS]]]
#   bench/receivers.sh speed      (only the speed of both receivers, at the end)
# CHARACTERS_PER_POINT (default 1000) is split over SEEDS (default 3) noise
# seeds; SETUPS is a space-separated subset of the setup names below.
# Receivers: standard, deep, and deep-flat (the deep one without its character
# prior); the unusual setups send characters drawn evenly from the whole code
# instead of English. VEREVAV_RECEIVERS="deep deep-flat" runs only those (the
# others' results are kept).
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

# name baud spacing channel-options first-snr last-snr step
# Through the fading channels errors level off well above 1 %, so those
# curves run further up in steps of 2 dB.
all_setups=(
  "white-1 1 3 - -27 -17 1"
  "white-0.5 0.5 3 - -30 -20 1"
  "white-0.25 0.25 3 - -33 -23 1"
  "offset-1 1 3 --offset=0.7,--drift=50 -27 -17 1"
  "offset-0.5 0.5 3 --offset=0.7,--drift=50 -30 -20 1"
  "offset-0.25 0.25 3 --offset=0.7,--drift=50 -33 -23 1"
  "spacing4-0.5 0.5 4 - -30 -20 1"
  "good-1 1 3 --fading=good -24 6 2"
  "good-0.5 0.5 3 --fading=good -26 6 2"
  "good-0.25 0.25 3 --fading=good -28 6 2"
  "moderate-1 1 3 --fading=moderate -24 6 2"
  "moderate-0.5 0.5 3 --fading=moderate -26 6 2"
  "moderate-0.25 0.25 3 --fading=moderate -28 6 2"
  "poor-1 1 3 --fading=poor -24 6 2"
  "poor-0.5 0.5 3 --fading=poor -26 6 2"
  "poor-0.25 0.25 3 --fading=poor -28 6 2"
  "unusual-1 1 3 - -27 -17 1"
  "unusual-0.5 0.5 3 - -30 -20 1"
  "unusual-0.25 0.25 3 - -33 -23 1"
)
wanted=${3:-}
# Every setup sends the mixed English but the unusual ones.
text_of() { [[ "$1" == unusual-* ]] && echo "$work/unusual.txt" || echo "$work/text.txt"; }

per_seed=$(( (chars + seeds - 1) / seeds ))
python3 bench/receivers.py text "$per_seed" > "$work/text.txt"
python3 bench/receivers.py unusual "$per_seed" > "$work/unusual.txt"

jobs="$work/jobs"
: > "$jobs"
for setup in "${all_setups[@]}"; do
  read -r name baud spacing options first last step <<<"$setup"
  [[ -z "$wanted" || " $wanted " == *" $name "* ]] || continue
  "$tool" encode --baud "$baud" --spacing "$spacing" -o "$work/$name.wav" <"$(text_of "$name")"
  for ((snr = first; snr <= last; snr += step)); do
    for ((seed = 1; seed <= seeds; seed++)); do
      echo "$name $baud $spacing $options $snr $seed" >>"$jobs"
    done
  done
done

# One job: channel once, decode with every receiver.
run_job() {
  local name=$1 baud=$2 spacing=$3 options=$4 snr=$5 seed=$6
  local noisy="$work/$name.$snr.$seed.wav" extra=() how=()
  [[ "$options" == "-" ]] || IFS=, read -r -a extra <<<"$options"
  "$tool" channel --snr "$snr" --seed "$seed" "${extra[@]}" "$work/$name.wav" -o "$noisy"
  for receiver in $receivers; do
    # deep-flat: the deep receiver without its character prior.
    case "$receiver" in
      deep-flat) how=(--receiver deep --prior off) ;;
      *) how=(--receiver "$receiver") ;;
    esac
    "$tool" decode "${how[@]}" --baud "$baud" --spacing "$spacing" "$noisy" >"$work/out.$name.$snr.$seed.$receiver"
    echo "$name $baud $spacing $snr $seed $receiver $(python3 bench/receivers.py cer "$(text_of "$name")" "$work/out.$name.$snr.$seed.$receiver")"
  done
  rm -f "$noisy"
}
export -f run_job text_of
receivers=${VEREVAV_RECEIVERS:-standard deep deep-flat}
export tool work receivers
xargs -P "$(nproc)" -L 1 bash -c 'run_job "$@"' _ <"$jobs" >"$work/results"

kept=docs/receivers-results.txt
touch "$kept"
python3 bench/receivers.py merge "$kept" "$work/results" >"$work/merged"
mv "$work/merged" "$kept"
python3 bench/receivers.py report "$kept" docs/receivers.csv "$work/white.dat" "$work/fading.dat"
gnuplot -e "data='$work/white.dat'; out='docs/receivers.png'" bench/receivers.gnuplot
gnuplot -e "data='$work/fading.dat'; out='docs/receivers-fading.png'" bench/receivers-fading.gnuplot
echo "($kept, docs/receivers.csv, docs/receivers.png, docs/receivers-fading.png)"

speed

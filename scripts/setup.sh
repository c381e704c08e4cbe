#!/usr/bin/env bash
# Installs the Debian packages that verevav needs and that are missing.
# Quiet when nothing is missing. As root directly, otherwise through sudo.
#   scripts/setup.sh          build and test
#   scripts/setup.sh --bench  also what the benchmarks need
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libfftw3-dev libsndfile1-dev libsamplerate0-dev
          libgtest-dev libreaderwriterqueue-dev libstb-dev
          qt6-base-dev qt6-serialport-dev portaudio19-dev libasound2-dev libjack-jackd2-dev libasound2-plugins
          pulseaudio alsa-utils sox socat python3 xvfb xauth x11-apps x11-utils openbox imagemagick xdotool fonts-liberation
          libhamlib-dev libhamlib-utils libpulse-dev)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(libbenchmark-dev gnuplot-nox time)
else
  packages+=(libbenchmark-dev)
fi

# One question to dpkg for all of them; a package it has never heard of is
# missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

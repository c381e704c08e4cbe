#!/usr/bin/env bash
# Builds the fuzzers with clang (in build-fuzz/) and runs each for a bounded
# time, SECONDS (default 30). scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds=${1:-30}
options=()
[[ -n "${CI:-}" && "${CI}" != false ]] && options+=(-DVEREVAV_WERROR=ON)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREVAV_FUZZ=ON \
  -DVEREVAV_TESTS=OFF -DVEREVAV_BENCHMARKS=OFF -DVEREVAV_DESKTOP=OFF -DVEREVAV_FUZZ_SECONDS="$seconds" "${options[@]}" >/dev/null
cmake --build build-fuzz --target fuzz_protocol fuzz_setup_file
ctest --test-dir build-fuzz --output-on-failure

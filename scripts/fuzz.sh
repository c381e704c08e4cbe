#!/usr/bin/env bash
# Builds the fuzzers with clang (in build-fuzz/) and runs each for a bounded
# time, SECONDS (default 30), side by side on a machine with more than one
# core. scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds=${1:-30}
# As in scripts/build.sh, CI fails on any warning and keeps line tables only.
werror=() debug_info=-g
if [[ -n "${CI:-}" && "${CI}" != false ]]; then werror=(-DVEREVAV_WERROR=ON) debug_info=-g1; fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREVAV_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $debug_info -DNDEBUG" -DVEREVAV_TESTS=OFF -DVEREVAV_BENCHMARKS=OFF \
  -DVEREVAV_DESKTOP=OFF -DVEREVAV_FUZZ_SECONDS="$seconds" "${werror[@]}" >/dev/null
cmake --build build-fuzz --target fuzz_protocol fuzz_setup_file
ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)"

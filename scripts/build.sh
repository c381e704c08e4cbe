#!/usr/bin/env bash
# Sets up and builds. scripts/build.sh [--sanitize | --tsan]
#   --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   --tsan      ThreadSanitizer (with clang), in build-tsan/: only the test of the audio threads
# Prints the build folder on its last line. With CI set (CI=true), any compiler
# warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
targets=()
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    options=(-DVEREVAV_SANITIZE=ON -DVEREVAV_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  --tsan)
    # Clang: the lock-free ring's library tells its ordering to ThreadSanitizer
    # only there.
    export CC=clang CXX=clang++
    dir=build-tsan
    options=(-DVEREVAV_TSAN=ON -DVEREVAV_BENCHMARKS=OFF -DVEREVAV_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    targets=(--target verevav_thread_tests) ;;
  *)
    dir=build
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
esac
[[ -n "${CI:-}" && "${CI}" != false ]] && options+=(-DVEREVAV_WERROR=ON)
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}" >&2
echo "$dir"

#!/usr/bin/env bash
# Sets up and builds. scripts/build.sh [--sanitize | --tsan]
#   --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   --tsan      ThreadSanitizer (with clang), in build-tsan/: only the test of the audio threads
# Prints the build folder on its last line. With CI set (CI=true), any compiler
# warning fails the build, and the debug information is line tables only
# (-g1): the same code, all a stack trace needs, a third less compiling.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
werror=() debug_info=-g
if [[ -n "${CI:-}" && "${CI}" != false ]]; then werror=(-DVEREVAV_WERROR=ON) debug_info=-g1; fi
targets=()
case "${1:-}" in
  --sanitize)
    # Assertions on, as in a debug build, but -O1: the checks are the same and
    # the tests run nearly three times as fast as at -O0. Line tables only
    # (-g1) are enough for the sanitizers' reports and compile faster.
    dir=build-sanitize
    options=(-DVEREVAV_SANITIZE=ON -DVEREVAV_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1") ;;
  --tsan)
    # Clang: the lock-free ring's library tells its ordering to ThreadSanitizer
    # only there. Assertions on and -O1, as for --sanitize.
    export CC=clang CXX=clang++
    dir=build-tsan
    options=(-DVEREVAV_TSAN=ON -DVEREVAV_BENCHMARKS=OFF -DVEREVAV_DESKTOP=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1")
    targets=(--target verevav_thread_tests) ;;
  *)
    dir=build
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $debug_info -DNDEBUG") ;;
esac
cmake -S . -B "$dir" -G Ninja "${options[@]}" "${werror[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}" >&2
echo "$dir"

#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and scenario tests, then the
# two fuzzers for 30 seconds each.  scripts/test.sh [--sanitize | --tsan]
# With --sanitize the tests are built with AddressSanitizer and
# UndefinedBehaviorSanitizer instead, in build-sanitize/, and the fuzzers
# (which always run under both) are left out. With --tsan only the test that
# runs a real audio thread against the station's pump is built and run, under
# ThreadSanitizer, in build-tsan/.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(scripts/build.sh "$@" | tail -n 1)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
if [[ "${1:-}" == "--tsan" ]]; then
  ctest --test-dir "$dir" --output-on-failure -R '^AudioThreads\.'
  exit
fi
if [[ "${1:-}" == "--sanitize" ]]; then
  # The desktop program's tests load the sound server's, the toolkit's and
  # the system bus's libraries, which keep memory to the end (some from
  # plugins already unloaded, so no suppression can name them): those run
  # with every check but the leak check.
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE desktop
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L desktop
  exit
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
scripts/fuzz.sh "${VEREVAV_FUZZ_SECONDS:-30}"

#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and scenario tests, then the
# two fuzzers for 30 seconds each.  scripts/test.sh [--sanitize]
# With --sanitize the tests are built with AddressSanitizer and
# UndefinedBehaviorSanitizer instead, in build-sanitize/, and the fuzzers
# (which always run under both) are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(scripts/build.sh "$@" | tail -n 1)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
if [[ "${1:-}" != "--sanitize" ]]; then
  scripts/fuzz.sh "${VEREVAV_FUZZ_SECONDS:-30}"
fi

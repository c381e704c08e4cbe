#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and scenario tests, the
# desktop tests (two programs talking over the air among them), then the two
# fuzzers for 30 seconds each.
#   scripts/test.sh [--quick | --sanitize | --tsan]
#   --quick     every test but the over-the-air ones (label air, some eight
#               minutes of real time) and no fuzzers: for development
#   --sanitize  built with AddressSanitizer and UndefinedBehaviorSanitizer, in
#               build-sanitize/: every test but the over-the-air ones, which
#               run once, in the plain build
#   --tsan      only the test that runs a real audio thread against the
#               station's pump, under ThreadSanitizer, in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
  ""|--quick|--sanitize|--tsan) ;;
  *) echo "usage: scripts/test.sh [--quick | --sanitize | --tsan]" >&2; exit 2 ;;
esac
# Each step says how long it took, for the figures in docs/ci.md.
started=$SECONDS
took() { echo "== $1 in $((SECONDS - started)) s"; started=$SECONDS; }
build_option=$mode
[[ "$mode" == --quick ]] && build_option=
dir=$(scripts/build.sh $build_option | tail -n 1)
took "set up and built $dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
run_tests() { ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"; }
case "$mode" in
  --tsan)
    ctest --test-dir "$dir" --output-on-failure -R '^AudioThreads\.' ;;
  --sanitize)
    # The desktop program's tests load the sound server's, the toolkit's and
    # the system bus's libraries, which keep memory to the end (some from
    # plugins already unloaded, so no suppression can name them): those run
    # with every check but the leak check.
    run_tests -LE desktop
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_tests -L desktop -LE air ;;
  --quick)
    run_tests -LE air ;;
  *)
    run_tests ;;
esac
took "tests"
if [[ -z "$mode" ]]; then
  scripts/fuzz.sh "${VEREVAV_FUZZ_SECONDS:-30}"
  took "fuzzers built and run"
fi

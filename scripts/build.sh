#!/usr/bin/env bash
# Sets up and builds. scripts/build.sh [--sanitize]
# Prints the build folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  options=(-DVEREVAV_SANITIZE=ON -DVEREVAV_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  dir=build
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" >&2
echo "$dir"

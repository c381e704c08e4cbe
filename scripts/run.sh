#!/usr/bin/env bash
# Sets up, builds and starts verevav in your working folder: the folder given
# as the first argument, else $VEREVAV_HOME, else ~/verevav (created when
# missing). The setup file, the logs, Shared/ and Help/ live there; the
# source tree stays clean.   scripts/run.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$root" && scripts/build.sh | tail -n 1)
work=${1:-${VEREVAV_HOME:-$HOME/verevav}}
mkdir -p "$work"
cd "$work"
echo "verevav: working folder $(pwd)"
exec "$root/$dir/app/verevav"

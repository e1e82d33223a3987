#!/bin/sh
# Sets up, builds (debug) and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug

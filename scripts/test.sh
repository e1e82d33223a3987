#!/bin/sh
# Sets up, builds (debug) and runs every test, with every core.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug

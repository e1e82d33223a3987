#!/bin/sh
# Sets up, builds (release) and starts the viewer in its run folder, beside mag.30. Only what
# running needs is installed and built (the viewer and the archive, no tests or benchmarks),
# with every core. Arguments go to the viewer: n (no mouse), p (print), c (ASCII copy), skip
# (no credits).
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh run
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF >/dev/null
cmake --build --preset release --target glimmerquays content
cd build/release/run
exec ./glimmerquays "$@"

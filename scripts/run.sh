#!/bin/sh
# Sets up, builds (release) and starts the viewer in its run folder, beside mag.30.
# Arguments go to the viewer: n (no mouse), p (print), c (ASCII copy), skip (no credits).
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release/run
exec ./glimmerquays "$@"

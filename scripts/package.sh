#!/bin/sh
# Builds the Debian package of the viewer: a release build with Debian's hardening flags,
# installed below /usr by cpack. Prints the package's path; install it with
#   sudo apt install ./build/package/glimmerquays_<version>_<arch>.deb
# Usage: scripts/package.sh [BUILD_DIR]
# BUILD_DIR is the folder of that release build and of the package, build/package in the
# source tree unless given (a relative one is taken from the current folder); the tests give
# one in their own build tree.
set -eu
build="${1:-}"
case "$build" in
  "") ;;
  /*) ;;
  *) build="$PWD/$build" ;;
esac
cd "$(dirname "$0")/.."
build="${build:-build/package}"
scripts/setup-debian.sh package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd "$build"
cpack -G DEB >/dev/null
ls -t "$PWD"/glimmerquays_*.deb | head -n 1

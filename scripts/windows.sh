#!/bin/sh
# Builds the Windows edition (preset windows: MinGW-w64, with SDL2, libxmp and zlib from
# ../shared/vendor) and prints the paths of its zip and its installer. With --test it runs the
# edition's tests under Wine instead, with a Wine prefix and server of its own in the build
# folder.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh windows
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset windows >/dev/null
cmake --build --preset windows
if [ "${1:-}" != --test ]; then
  version=$(sed -n 's/^project(glimmerquays VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  echo "$PWD/build/windows/glimmerquays-$version-windows-x64.zip"
  echo "$PWD/build/windows/glimmerquays-$version-setup.exe"
  exit 0
fi
# Without a server started beforehand, ctest waits on the pipe that Wine's background processes
# keep open. No sound device on these machines.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all SDL_AUDIODRIVER=dummy
setsid wineserver -p >/dev/null 2>&1 || true  # one already running for this prefix is as good
/usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
status=0
ctest --preset windows -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit "$status"

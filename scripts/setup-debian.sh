#!/bin/sh
# Installs on Debian what one of the project's commands needs, when any of it is missing:
#   run      the viewer's build (scripts/run.sh)
#   package  the viewer's build and the Debian package tools (scripts/package.sh)
#   test     the viewer's build, packaging, the tests and their checkers (the PNG reader, the
#            layout of the sources), benchmarks, the
#            browser edition's compiler, browsers (Chromium, Firefox ESR with PulseAudio) and
#            Node's package tool (scripts/test.sh; the default)
#   fuzz     the viewer's build and clang with libFuzzer, for the fuzz targets (fuzz/guard.sh)
#   web      the viewer's build, the browser edition's compiler, Node and brotli (scripts/web.sh)
#   windows  the Windows edition: the viewer's build, the cross compilers, Wine to run it, the
#            installer's compiler and zip (scripts/windows.sh)
set -eu
run="build-essential cmake pkg-config libsdl2-dev libx11-dev libxext-dev libxmp-dev zlib1g-dev"
# dpkg-buildflags and dpkg-shlibdeps, and file, by which cpack tells the binaries among the files.
package="$run dpkg-dev file"
test="$package libgtest-dev libgmock-dev libpng-dev clang-format libbenchmark-dev libsdl2-image-dev unzip arj tecnoballz-data xvfb xdotool
  openbox xclip lintian desktop-file-utils appstream man-db emscripten brotli chromium firefox-esr pulseaudio"
# The native build that makes the content, the posix flavour of MinGW-w64 (the win32 one has no
# std::thread or std::mutex), GoogleTest's sources, Wine, the installer's compiler, zip, and for
# the window test a private X server, xdotool and xwd with netpbm to read the window back.
windows="$run gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix googletest wine64 nsis zip unzip xvfb xdotool
  x11-apps netpbm"
case "${1:-test}" in
  run) packages="$run" ;;
  package) packages="$package" ;;
  test)
    packages="$test"
    command -v npm >/dev/null || packages="$packages npm"
    ;;
  fuzz) packages="$run clang libclang-rt-dev" ;;
  web) packages="$run emscripten brotli" ;;
  windows) packages="$windows" ;;
  *) echo "usage: $0 [run|package|test|fuzz|web|windows]" >&2; exit 2 ;;
esac
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
else
  sudo apt-get update -q && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
fi

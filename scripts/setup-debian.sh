#!/bin/sh
# Installs on Debian what one of the project's commands needs, when any of it is missing:
#   run   the viewer's build (scripts/run.sh)
#   test  the viewer's build, the tests, benchmarks and their tools (scripts/test.sh; the default)
#   fuzz  the viewer's build and clang with libFuzzer, for the fuzz targets (fuzz/guard.sh)
set -eu
run="build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev"
case "${1:-test}" in
  run) packages="$run" ;;
  test) packages="$run libgtest-dev libgmock-dev libbenchmark-dev unzip arj tecnoballz-data xvfb xdotool" ;;
  fuzz) packages="$run clang libclang-rt-dev" ;;
  *) echo "usage: $0 [run|test|fuzz]" >&2; exit 2 ;;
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

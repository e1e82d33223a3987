#!/bin/sh
# Installs what the viewer's build and tests need on Debian, when any of it is missing.
set -eu
packages="build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-image-dev unzip arj tecnoballz-data xvfb xdotool
  dpkg-dev lintian desktop-file-utils appstream file man-db"
# `setup-debian.sh web`: also the browser edition's compiler, browser and Node's package tool.
if [ "${1:-}" = web ]; then
  packages="$packages emscripten chromium"
  command -v npm >/dev/null || packages="$packages npm"
fi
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

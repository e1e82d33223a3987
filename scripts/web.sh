#!/bin/sh
# Builds the browser edition into build/web/site (the page, the module and mag.30, nothing
# else) and serves it on 127.0.0.1, port 8030 unless given: scripts/web.sh [PORT].
# `scripts/web.sh --build` only builds. The content archive comes from a native build
# (GLIMMER_NATIVE_PRESET, release unless set); libxmp and zlib are built from source, from the
# local trees ../shared/vendor/libxmp-4.6.3 and zlib-1.3.1 when they are there.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh web
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs   # emscripten's JavaScript optimizer needs Debian's modules
archive=${GLIMMER_ARCHIVE:-}
if [ -z "$archive" ]; then
  native=${GLIMMER_NATIVE_PRESET:-release}
  cmake --preset "$native" >/dev/null
  cmake --build --preset "$native" --target content
  archive=build/$native/run/mag.30
fi

vendor=$(cd .. && pwd)/shared/vendor
sources=""
[ -d "$vendor/libxmp-4.6.3" ] && sources="$sources -DFETCHCONTENT_SOURCE_DIR_LIBXMP=$vendor/libxmp-4.6.3"
[ -d "$vendor/zlib-1.3.1" ] && sources="$sources -DFETCHCONTENT_SOURCE_DIR_ZLIB=$vendor/zlib-1.3.1"
# shellcheck disable=SC2086
cmake --preset web $sources >/dev/null
rm -rf build/web/site
cmake --build --preset web
cp "$archive" build/web/site/mag.30

[ "${1:-}" = "--build" ] && exit 0
exec node web/serve.mjs build/web/site "${1:-8030}"

#!/bin/sh
# Builds the browser edition into build/web/site (the page, the module and mag.30, each also
# compressed as NAME.gz and NAME.br) and serves it on 127.0.0.1, port 8030 unless given:
# scripts/web.sh [PORT].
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
  cmake --build --preset "$native" --target content desktop_files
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
site=build/web/site
cp "$archive" $site/mag.30
icons=$(dirname "$archive")/../desktop/icons
cp "$icons/128.png" $site/icon-128.png
cp "$icons/256.png" $site/icon-256.png
# The page learns the sizes of its downloads from itself: a compressed download tells only its
# compressed length. Every file is also written compressed, for a server that sends such copies.
sizes=""
for file in glimmerquays.js glimmerquays.wasm mag.30; do sizes="$sizes $file=$(wc -c <$site/$file)"; done
sed -i "s|<body>|<body data-sizes=\"${sizes# }\">|" $site/index.html
for file in $site/*[!g]; do   # not the icons, which are compressed already
  gzip -9 -k -n -f "$file"
  brotli -q 11 -k -f "$file"
done

[ "${1:-}" = "--build" ] && exit 0
exec node web/serve.mjs build/web/site "${1:-8030}"

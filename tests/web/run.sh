#!/bin/sh
# The browser tests (ctest web_browser): builds the browser edition with this native build's
# mag.30 and runs browser_test.mjs in Debian's Chromium. Exits 77 (skipped) where Chromium,
# Node or emscripten is not installed.
# Usage: run.sh VIEWER TITLE_SHOT CONTENT_FOLDER
set -eu
viewer=$1 title=$2 content=$3
chromium=${GLIMMER_CHROMIUM:-$(command -v chromium || true)}
for tool in node npm emcc; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: the browser tests are skipped"; exit 77; }
done
[ -n "$chromium" ] || { echo "chromium is not installed: the browser tests are skipped"; exit 77; }
cd "$(dirname "$0")/../.."
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
GLIMMER_ARCHIVE="$(dirname "$viewer")/mag.30" scripts/web.sh --build
exec node tests/web/browser_test.mjs build/web/site "$viewer" "$title" "$content" "$chromium"

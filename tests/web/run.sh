#!/bin/sh
# The browser tests. `run.sh --build VIEWER` (ctest web_browser.site, once before the sessions)
# builds the browser edition with this native build's mag.30; `run.sh SESSION ...` (ctest
# web_browser.SESSION) runs one session of browser_test.mjs in Debian's Chromium (a session
# firefox*: in Debian's Firefox ESR, with PulseAudio). Both exit 77 (skipped) where a browser,
# Node or emscripten is not installed.
# Usage: run.sh --build VIEWER
#        run.sh SESSION VIEWER TITLE_SHOT CONTENT_FOLDER
set -eu
chromium=${GLIMMER_CHROMIUM:-$(command -v chromium || true)}
firefox=${GLIMMER_FIREFOX:-$(command -v firefox-esr || true)}
for tool in node npm emcc; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: the browser tests are skipped"; exit 77; }
done
[ -n "$chromium" ] || { echo "chromium is not installed: the browser tests are skipped"; exit 77; }
cd "$(dirname "$0")/../.."
if [ "$1" = --build ]; then
  [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
  GLIMMER_ARCHIVE="$(dirname "$2")/mag.30" exec scripts/web.sh --build
fi
session=$1 viewer=$2 title=$3 content=$4
case $session in
  firefox*)
    [ -n "$firefox" ] || { echo "firefox-esr is not installed: the Firefox session is skipped"; exit 77; }
    command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed: the Firefox session is skipped"; exit 77; }
    ;;
esac
export GLIMMER_FIREFOX=$firefox
exec node tests/web/browser_test.mjs build/web/site "$viewer" "$title" "$content" "$chromium" "$session"

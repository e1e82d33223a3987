#!/bin/sh
# The Windows packages under Wine: the zip holds the program, mag.30, README.txt and LICENSE; the
# installer, run silently, puts the program with its data, its uninstaller, a Start-menu entry
# and its entry in the list of installed programs in place; the installed program runs a whole
# headless session in its own folder below LOCALAPPDATA; the silent uninstall leaves nothing.
#   package_test.sh ZIP INSTALLER
set -eu
zip=$1
installer=$2
wine=/usr/lib/wine/wine64
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerquays30'
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
unix_path() { "$wine" winepath -u "$("$wine" cmd /c "echo $1" | tr -d '\r')" | tr -d '\r'; }

names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE README.txt glimmerquays.exe mag.30 " ] || fail "the zip holds $names"

local=$(unix_path %LOCALAPPDATA%)
program="$local/Programs/Glimmerquays"
work="$local/Glimmerquays"
menu="$(unix_path %APPDATA%)/Microsoft/Windows/Start Menu/Programs/Glimmerquays 30.lnk"
"$wine" "$installer" /S || fail "the installer failed"
for file in glimmerquays.exe README.txt LICENSE uninstall.exe data/mag.30; do
  [ -f "$program/$file" ] || fail "$file is not installed"
done
[ -f "$menu" ] || fail "no Start-menu entry"
"$wine" reg query "$key" >/dev/null 2>&1 || fail "not in the list of installed programs"

# A session from a folder of its own: into the menu and out without the credits.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf 'click 300 330\nwait 1\nrclick\nwait 1\nkey y\nwait 1000\n' >"$folder/visit.script"
status=0
(cd "$folder" && GLIMMER_VIDEO=headless GLIMMER_INPUT=visit.script GLIMMER_AUDIO=null GLIMMER_FREE_BYTES=100000000 \
  "$wine" "$program/glimmerquays.exe" skip >out 2>err) || status=$?
[ "$status" = 1 ] || fail "the installed viewer ended with $status: $(cat "$folder/err")"
grep -q 'See you then' "$folder/out" || fail "no end of the session: $(cat "$folder/out")"
grep -q 'Glimmerquays 30 keeps its files in C:/users/.*/AppData/Local/Glimmerquays/30' "$folder/out" ||
  fail "no note of where the files are: $(tail -2 "$folder/out")"
[ "$(ls "$work/30")" = mag.30 ] || fail "the working folder holds $(ls "$work/30")"
[ "$(ls "$folder" | tr '\n' ' ')" = "err out visit.script " ] || fail "the start folder holds $(ls "$folder")"

# The uninstaller runs from a copy of itself that goes on after the first one has ended.
"$wine" "$program/uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 100); do
  [ -e "$program" ] || [ -e "$work" ] || break
  sleep 0.2
done
[ ! -e "$program" ] || fail "left after the uninstall: $(find "$program")"
[ ! -e "$work" ] || fail "left after the uninstall: $(find "$work")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "still in the list of installed programs"

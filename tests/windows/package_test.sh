#!/bin/sh
# The Windows packages under Wine: the zip holds the program, mag.30, README.txt and LICENSE; the
# installer, run silently, puts the program with its data, its uninstaller, a Start-menu entry
# and its entry in the list of installed programs in place; the installed program runs a whole
# headless session in its own folder below LOCALAPPDATA; the silent uninstall leaves nothing.
# The zip's viewer, unpacked into a folder named beyond ASCII, works there.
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

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf 'click 300 330\nwait 1\nrclick\nwait 1\nkey y\nwait 1000\n' >"$folder/visit.script"
# Runs a session of the viewer $1 (the menu, and out without the credits) from the folder
# $folder/start, with GLIMMER_HOME $2 when given; its exit code must be 1, and its output is left
# in $folder/out.
visit() {
  rm -rf "$folder/start"
  mkdir "$folder/start"
  status=0
  (cd "$folder/start" && if [ -n "${2:-}" ]; then export GLIMMER_HOME="$2"; fi && GLIMMER_VIDEO=headless GLIMMER_INPUT=../visit.script GLIMMER_AUDIO=null \
    GLIMMER_FREE_BYTES=100000000 "$wine" "$1" skip >../out 2>../err) || status=$?
  [ "$status" = 1 ] || fail "$1 ended with $status: $(cat "$folder/err")"
  grep -q 'See you then' "$folder/out" || fail "no end of the session: $(cat "$folder/out")"
}

# Unpacked into a folder whose name has letters beyond ASCII and started by its path from
# another folder, the zip's viewer works beside its mag.30 and leaves only the zip's files.
unpacked="$folder/Spiele für Zoë"
mkdir "$unpacked"
unzip -q "$zip" -d "$unpacked"
visit "$unpacked/glimmerquays.exe"
grep -q "Glimmerquays 30 keeps its files in .*\\\\Spiele für Zoë" "$folder/out" || fail "no note of the folder"
[ "$(ls "$unpacked" | tr '\n' ' ')" = "LICENSE README.txt glimmerquays.exe mag.30 " ] ||
  fail "the zip's folder holds $(ls "$unpacked")"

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

# The installed viewer works in its own folder below LOCALAPPDATA, with its copy of mag.30.
visit "$program/glimmerquays.exe"
grep -q 'Glimmerquays 30 keeps its files in C:\\users\\.*\\AppData\\Local\\Glimmerquays\\30' "$folder/out" ||
  fail "no note of where the files are: $(tail -2 "$folder/out")"
[ "$(ls "$work/30")" = mag.30 ] || fail "the working folder holds $(ls "$work/30")"
[ -z "$(ls "$folder/start")" ] || fail "the start folder holds $(ls "$folder/start")"
# GLIMMER_HOME names another.
visit "$program/glimmerquays.exe" "Z:$folder/home"
[ "$(ls "$folder/home")" = mag.30 ] || fail "GLIMMER_HOME holds $(ls "$folder/home")"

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

#!/bin/sh
# The window of glimmerquays.exe under Wine on a private X server: it opens, its title picture
# read back from the server is the Linux window's pixel for pixel, a click and a key reach the
# viewer, and closing the window ends it with exit code 1 and the content removed.
#   window_test.sh EXE WINDOWS_ARCHIVE LINUX_VIEWER LINUX_ARCHIVE
set -eu
exe=$1
archive=$2
linux=$3
linux_archive=$4
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
server=
viewers=
finish() {
  for pid in $viewers $server; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb takes a free display number itself and names it once it accepts clients.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The window's pixels as the screen shows them (read off the root window, whose format is the
# same for every window), 8 bits a colour, without the header.
capture() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" \
    2>/dev/null | pamdepth 255 2>/dev/null | tail -n +4 >"$2"
}
# Waits for the window to show a picture other than `$2` (a file; black at the start) that
# stands for a quarter of a second (the title picture), and leaves it in `$3`.
settled() {
  for _ in $(seq 150); do
    capture "$1" "$work/now"
    if [ -s "$work/now" ] && ! cmp -s "$work/now" "$2" && cmp -s "$work/now" "$work/before"; then
      mv "$work/now" "$3"
      return 0
    fi
    mv "$work/now" "$work/before"
    sleep 0.25
  done
  return 1
}
# Waits for the window to show another screen than `$2`: more than a hundredth of its bytes
# changed (the level meters beside the music alone change fewer), and leaves it in `$3`.
changed() {
  for _ in $(seq 150); do
    capture "$1" "$3"
    [ "$(cmp -l "$3" "$2" 2>/dev/null | wc -l)" -gt $(($(wc -c <"$2") / 100)) ] && return 0
    sleep 0.25
  done
  return 1
}
# Starts a viewer in a folder of its own, with its archive (archive_of); its window in `window`,
# the shell that waits for it in `shell`.
open_viewer() {
  name=$1
  shift
  mkdir "$work/$name"
  cp "$archive_of" "$work/$name/mag.30"
  (cd "$work/$name" && { "$@" >out 2>err && echo 0 >rc || echo $? >rc; }) </dev/null >/dev/null 2>&1 &
  shell=$!
  viewers="$viewers $shell"
  window=$(timeout 60 xdotool search --sync --name '^Glimmerquays 30$' 2>/dev/null | head -n 1)
}
black() { head -c "$(wc -c <"$1")" /dev/zero >"$work/black"; }

archive_of=$linux_archive
open_viewer linux env GLIMMER_AUDIO=null "$linux"
linux_window=$window
[ -n "$linux_window" ] || fail "the Linux viewer opened no window"
capture "$linux_window" "$work/start"
black "$work/start"
settled "$linux_window" "$work/black" "$work/linux-title" || fail "the Linux window showed no title"
kill "$(xdotool getwindowpid "$linux_window")"
wait "$shell" 2>/dev/null || true
viewers=

# The same on Windows, where the user's first steps are taken too.
archive_of=$archive
open_viewer windows env SDL_AUDIODRIVER=dummy "$wine" "$exe"
[ -n "$window" ] || fail "glimmerquays.exe opened no window"
settled "$window" "$work/black" "$work/title" || fail "the window showed no title picture"
cmp -s "$work/title" "$work/linux-title" || fail "the title picture is not the Linux window's"
changed "$window" "$work/title" "$work/card" || fail "the card did not follow the title"
sleep 1
xdotool mousemove --window "$window" 384 548 click 1 2>/dev/null
changed "$window" "$work/card" "$work/menu" || fail "the click on the card's button did not reach the viewer"
xdotool key --window "$window" o 2>/dev/null
changed "$window" "$work/menu" "$work/sound" || fail "the key o did not reach the viewer"
# Closed as its close button does: the window is asked to close (WM_CLOSE), not the process ended.
"$wine" taskkill /IM glimmerquays.exe >/dev/null 2>&1
for _ in $(seq 100); do
  [ -s "$work/windows/rc" ] && break
  sleep 0.1
done
[ "$(cat "$work/windows/rc" 2>/dev/null)" = 1 ] || fail "closing the window ended the viewer with $(cat "$work/windows/rc" 2>/dev/null)"
[ "$(ls "$work/windows" | tr '\n' ' ')" = "err mag.30 out rc " ] || fail "left in the folder: $(ls "$work/windows")"

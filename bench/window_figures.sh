#!/bin/bash
# The window's idle cost and peak memory, measured on a private Xvfb (1280x1024, so the window
# opens at 1024x768) with the real viewer driven by xdotool, builds side by side:
#
#   bench/window_figures.sh FIGURE [-r ROUNDS] [-s SECONDS] RUN_DIR [RUN_DIR...]
#
# FIGURE is one of
#   menu   CPU of the viewer (all its threads) and of the X server over SECONDS on the main
#          menu with the music playing and the meters moving
#   still  the same on a still screen: an archive packed without the tunes (needs MAGPACK and
#          MAGEXTRACT, the packer and extractor of a build, and CONTENT, its content folder)
#   rss    peak resident memory (VmHWM) of a session: title, intro, menu, an article, a
#          screen-shot picture, the sound configuration, the menu again, then the exit
# Each RUN_DIR holds a glimmerquays binary (a release build's run folder); mag.30 is taken from
# the first. The builds take turns in every round, so the machine's noise falls on all alike;
# the median and range of each are printed at the end. Machine settings pass through the
# environment (SDL_AUDIODRIVER=dummy plays into SDL's device that plays nowhere; without it and
# without a sound card the music renders in the main loop, silent). Needs Xvfb and xdotool.
set -eu
figure=${1:?"usage: $0 menu|still|rss [-r ROUNDS] [-s SECONDS] RUN_DIR..."}
shift
rounds=3 seconds=20
while getopts r:s: option; do
  case $option in
    r) rounds=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "no run folder given" >&2; exit 2; }
case $figure in menu | still | rss) ;; *) echo "unknown figure $figure" >&2; exit 2 ;; esac

scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

archive=$(cd "$1" && pwd)/mag.30
if [ "$figure" = still ]; then
  : "${MAGPACK:?} ${MAGEXTRACT:?} ${CONTENT:?}"
  archive=$scratch/mag.30
  ls "$CONTENT"/* | grep -iv '\.mod$' | xargs "$MAGPACK" -o "$archive" --stub "$MAGEXTRACT"
fi

exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$ready" number
export DISPLAY=:$number

# Xdotool on the viewer's window, a point given in the PC's 640x350 pixels.
window=
click() { xdotool mousemove --window "$window" $(($2 * 1024 / 640)) $(($3 * 768 / 350)) click "$1"; }

# Starts the viewer of folder $1 in a folder of its own and brings it to the main menu.
viewer=
start() {
  local folder
  folder=$(mktemp -d "$scratch/run.XXXX")
  cp "$1/glimmerquays" "$folder/"
  cp "$archive" "$folder/mag.30"
  (cd "$folder" && exec ./glimmerquays skip >/dev/null 2>&1) &
  viewer=$!
  window=$(xdotool search --sync --name "^Glimmerquays 30$" | head -1)
  sleep 3          # the title picture and its pause
  click 1 300 330  # the intro's continue button
  sleep 6          # the fade and the menu's drawing (a click before it is lost)
}

stop() {
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" 2>/dev/null || true
}

# Nanoseconds a process has run on a processor, all its threads.
runtime() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { print t }'; }

measure_cpu() {
  local v0 x0 t0 v1 x1 t1
  v0=$(runtime "$viewer") x0=$(runtime "$xvfb") t0=$(date +%s%N)
  sleep "$seconds"
  v1=$(runtime "$viewer") x1=$(runtime "$xvfb") t1=$(date +%s%N)
  awk -v v=$((v1 - v0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) \
    'BEGIN { printf "%.3f %.3f\n", 100 * v / t, 100 * x / t }'
}

measure_rss() {
  click 1 450 147; sleep 2; click 3 450 147; sleep 2  # K. The Charts, and back
  click 1 175 227; sleep 2; click 1 150 202; sleep 2  # G. Screen Shot, entry 2's first picture
  xdotool key a; sleep 2; xdotool key a; sleep 1      # its second picture, the list again
  click 3 150 202; sleep 2                            # back to the menu
  click 1 450 227; sleep 3; click 3 450 227; sleep 2  # O. Sound Configuration, and back
  click 3 300 300; sleep 1; xdotool key y             # leave: the exit question, yes
  sleep 3; xdotool key space                          # the next issue's text screen closes
  local peak
  while peak=$(awk '/VmHWM/ { print $2 / 1024 }' /proc/"$viewer"/status 2>/dev/null) && [ -n "$peak" ]; do
    last=$peak
    sleep 0.2
  done
  printf "%.2f\n" "$last"
}

results=$scratch/results
for round in $(seq "$rounds"); do
  index=0
  for dir in "$@"; do
    index=$((index + 1))
    start "$dir"
    if [ "$figure" = rss ]; then value=$(measure_rss); else value=$(measure_cpu); fi
    stop
    echo "round $round  $dir  $value"
    echo "$index $value" >>"$results"
  done
done

# The median and range of each build's figures.
index=0
for dir in "$@"; do
  index=$((index + 1))
  for column in 2 3; do
    awk -v i=$index -v c=$column '$1 == i && NF >= c { print $c }' "$results" | sort -n |
      awk -v dir="$dir" -v c=$column -v figure="$figure" '
        { v[NR] = $1 }
        END {
          if (NR == 0) exit
          m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          what = figure == "rss" ? "peak RSS MiB" : c == 2 ? "viewer CPU %" : "X server CPU %"
          printf "%s  %s: median %.3f (%.3f-%.3f), %d rounds\n", dir, what, m, v[1], v[NR], NR
        }'
  done
done

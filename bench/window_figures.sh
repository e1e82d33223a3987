#!/bin/bash
# The window's idle cost and peak memory, measured on a private Xvfb (1280x1024, so the window
# opens at 1024x768) with the real viewer driven by xdotool, builds side by side:
#
#   bench/window_figures.sh FIGURE [-r ROUNDS] [-s SECONDS] RUN_DIR [RUN_DIR...]
#
# FIGURE is one of
#   menu   CPU of each viewer (all its threads) over SECONDS on the main menu with the music
#          playing and the meters moving; the builds run at the same time, side by side on one
#          X server (whose own CPU is printed for all of them together)
#   still  the same on a still screen: an archive packed without the tunes (needs MAGPACK and
#          MAGEXTRACT, the packer and extractor of a build, and CONTENT, its content folder)
#   rss    peak resident memory (VmHWM) of a session: title, intro, menu, an article, a
#          screen-shot picture, the sound configuration, the menu again, then the exit
#   floor  the menu figure, with two yardsticks beside the viewers: a bare X client waking 25
#          times a second, alone and sending two small rectangles a wake (bench/floor/x_floor.cpp)
#   launch milliseconds from the start to the first picture in the middle of the screen (the
#          title), beside a bare SDL window (bench/floor/first_light.cpp, sdl_window.cpp); one
#          start a round for each build and the yardstick, in turn
# The yardsticks are taken from BENCH, a release build's bench folder (build/release/bench
# unless told).
# Each RUN_DIR holds a glimmerquays binary (a release build's run folder), or for the launch a
# glimmerquays.exe (build/windows/run, started under Wine); mag.30 is taken from the first. For the memory the builds take turns in every round; the median and range of each
# are printed at the end. Machine settings pass through the
# environment (SDL_AUDIODRIVER=dummy plays into SDL's device that plays nowhere; without it and
# without a sound card the music renders in the main loop, silent). Needs Xvfb and xdotool.
set -eu
figure=${1:?"usage: $0 menu|still|rss|floor|launch [-r ROUNDS] [-s SECONDS] RUN_DIR..."}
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
case $figure in menu | still | rss | floor | launch) ;; *) echo "unknown figure $figure" >&2; exit 2 ;; esac
bench=$(cd "${BENCH:-$(dirname "$0")/../build/release/bench}" && pwd)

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
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -u "$ready" number
export DISPLAY=:$number

# Xdotool on the viewer's window, a point given in the PC's 640x350 pixels.
window=
click() { xdotool mousemove --window "$window" $(($2 * 1024 / 640)) $(($3 * 768 / 350)) click "$1"; }

# A new folder holding the viewer of folder $1 and the archive; its path is printed.
viewer_folder() {
  local folder
  folder=$(mktemp -d "$scratch/run.XXXX")
  for program in glimmerquays glimmerquays.exe; do
    [ -f "$1/$program" ] && cp "$1/$program" "$folder/"
  done
  cp "$archive" "$folder/mag.30"
  echo "$folder"
}

# Starts the viewer of folder $1 in a folder of its own and brings it to the main menu.
viewer=
start() {
  local folder
  folder=$(viewer_folder "$1")
  (cd "$folder" && exec ./glimmerquays skip >/dev/null 2>&1) &
  viewer=$!
  window=$(xdotool search --sync --onlyvisible --pid "$viewer" | head -1)
  xdotool windowraise "$window"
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

# Per cent of a core each process named has used over SECONDS.
measure_cpu() {
  local pid before=() after=() t0 t1
  for pid in "$@"; do before+=("$(runtime "$pid")"); done
  t0=$(date +%s%N)
  sleep "$seconds"
  for pid in "$@"; do after+=("$(runtime "$pid")"); done
  t1=$(date +%s%N)
  for i in "${!before[@]}"; do
    awk -v d=$((after[i] - before[i])) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f\n", 100 * d / t }'
  done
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

# What column INDEX measures: a run folder, or after them the figure's yardsticks.
label() {
  local index=$1
  shift
  if [ "$index" -le $# ]; then echo "${!index}"
  elif [ "$figure" = launch ]; then echo "bare SDL window"
  elif [ "$index" -eq $(($# + 1)) ]; then echo "x_floor wake"
  else echo "x_floor put"
  fi
}

# Milliseconds to the first picture of the viewer of folder $1, in a folder of its own.
measure_launch() {
  local folder
  folder=$(viewer_folder "$1")
  # A Windows build's viewer starts under Wine (the caller's WINEPREFIX, its server up).
  if [ -f "$folder/glimmerquays.exe" ]; then
    (cd "$folder" && "$bench/first_light" /usr/lib/wine/wine64 ./glimmerquays.exe skip)
  else
    (cd "$folder" && "$bench/first_light" ./glimmerquays skip)
  fi
}

results=$scratch/results
for round in $(seq "$rounds"); do
  if [ "$figure" = launch ]; then
    index=0
    for dir in "$@"; do
      index=$((index + 1))
      value=$(measure_launch "$dir")
      echo "round $round  $dir  launch $value ms"
      echo "$index $value" >>"$results"
    done
    value=$("$bench/first_light" "$bench/sdl_window")
    echo "round $round  bare SDL window  launch $value ms"
    echo "$((index + 1)) $value" >>"$results"
    continue
  fi
  if [ "$figure" = rss ]; then
    index=0
    for dir in "$@"; do
      index=$((index + 1))
      start "$dir"
      value=$(measure_rss)
      stop
      echo "round $round  $dir  peak RSS $value MiB"
      echo "$index $value" >>"$results"
    done
    continue
  fi
  viewers=()
  for dir in "$@"; do
    start "$dir"
    viewers+=("$viewer")
  done
  if [ "$figure" = floor ]; then
    for mode in wake put; do
      "$bench/x_floor" "$mode" &
      viewers+=("$!")
    done
    sleep 1
  fi
  mapfile -t values < <(measure_cpu "${viewers[@]}" "$xvfb")
  for index in $(seq ${#viewers[@]}); do
    echo "round $round  $(label "$index" "$@")  CPU ${values[index - 1]}%"
    echo "$index ${values[index - 1]}" >>"$results"
  done
  echo "round $round  X server  CPU ${values[${#viewers[@]}]}%"
  echo "0 ${values[${#viewers[@]}]}" >>"$results"
  for viewer in "${viewers[@]}"; do stop; done
done

# The median and range of each build's figures.
summary() {
  sort -n | awk -v what="$1" '
    { v[NR] = $1 }
    END {
      if (NR == 0) exit
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s: median %.3f (%.3f-%.3f), %d rounds\n", what, m, v[1], v[NR], NR
    }'
}
unit="CPU %"
[ "$figure" = rss ] && unit="peak RSS MiB"
[ "$figure" = launch ] && unit="launch ms"
columns=$#
[ "$figure" = floor ] && columns=$(($# + 2))
[ "$figure" = launch ] && columns=$(($# + 1))
for index in $(seq $columns); do
  awk -v i=$index '$1 == i { print $2 }' "$results" | summary "$(label "$index" "$@")  $unit"
done
awk '$1 == 0 { print $2 }' "$results" | summary "X server, all viewers  CPU %"

#!/bin/bash
# The window's idle cost and peak memory, measured on a private Xvfb (1280x1024, so the window
# opens at 1024x768) with the real viewer driven by xdotool, builds side by side:
#
#   bench/window_figures.sh FIGURE [-r ROUNDS] [-s SECONDS] RUN_DIR [RUN_DIR...]
#
# FIGURE is one of
#   menu   CPU of each viewer (all its threads) over SECONDS on the main menu with the music
#          playing and the meters moving, beside the fair floor: a bare X client that sends the
#          meters' rectangles and plays a tone on an SDL audio device of the viewer's buffer
#          (x_floor audio FRAMES, FRAMES 2048 unless told). First on SDL's dummy audio driver
#          (unless SDL_AUDIODRIVER names another), then, where PulseAudio is installed, each of
#          them with a sound server of its own, a PulseAudio with a null sink started for the
#          run, whose CPU is counted with its client's. The builds and the floor run at the same
#          time, side by side on one X server (whose own CPU is printed for all of them); on
#          the dummy driver the part of the sound output's thread is printed too. PulseAudio
#          is Debian's pulseaudio package (apt-get install pulseaudio): only these figures need
#          it, no test does.
#   still  the viewers alone on a still screen: an archive packed without the tunes (needs
#          MAGPACK and MAGEXTRACT, the packer and extractor of a build, and CONTENT, its content
#          folder)
#   rss    peak resident memory (VmHWM) of a session: title, intro, menu, an article, a
#          screen-shot picture, the sound configuration, the menu again, then the exit
#   floor  the menu figure on the dummy driver, with three yardsticks beside the viewers: a bare
#          X client waking 25 times a second, alone, sending two small rectangles a wake, and
#          that with the audio device (bench/floor/x_floor.cpp)
#   launch milliseconds from the start to the first picture in the middle of the screen (the
#          title), beside a bare SDL window (bench/floor/first_light.cpp, sdl_window.cpp); one
#          start a round for each build and the yardstick, in turn
# The yardsticks are taken from BENCH, a release build's bench folder (build/release/bench
# unless told).
# Each RUN_DIR holds a glimmerquays binary (a release build's run folder), or for the launch a
# glimmerquays.exe (build/windows/run, started under Wine); mag.30 is taken from the first. For
# the memory the builds take turns in every round; the median and range of each are printed at
# the end, for CPU with the wakes a second (its threads' turns on a processor). Machine settings
# pass through the environment (SDL_AUDIODRIVER=dummy plays into SDL's device that plays
# nowhere, the default of menu and floor; without a driver and without a sound card the music
# renders in the main loop, silent). Needs Xvfb and xdotool.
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
frames=${FRAMES:-2048}
case $figure in menu | floor) export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ;; esac

scratch=$(mktemp -d)
xvfb=
servers=()
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# A sound server for one client: a PulseAudio of its own with a null sink at 48 kHz. Its pid
# goes to `server` (and `servers`), what its client is started with to `client_env`.
server=
client_env=()
start_server() {
  local dir
  dir=$(mktemp -d "$scratch/pulse.XXXX")
  printf '%s\n' "load-module module-null-sink sink_name=null rate=48000" "set-default-sink null" \
    "load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1" >"$dir/default.pa"
  HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio -n -F "$dir/default.pa" --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --log-target=stderr >"$dir/log" 2>&1 &
  server=$!
  servers+=("$server")
  for _ in $(seq 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
  client_env=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$dir/native")
}

# Starts the viewer of folder $1 in a folder of its own and brings it to the main menu.
viewer=
start() {
  local folder
  folder=$(viewer_folder "$1")
  (cd "$folder" && exec env "${client_env[@]}" ./glimmerquays skip >/dev/null 2>&1) &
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

# Nanoseconds a process has run on a processor and its turns there, all its threads, and the
# nanoseconds of its sound output's thread (SDL names it SDLAudio...).
runtime() {
  local task audio=0 t
  for task in /proc/"$1"/task/*; do
    case $(cat "$task/comm" 2>/dev/null) in
      SDLAudio*) read -r t _ <"$task/schedstat" && audio=$((audio + t)) ;;
    esac
  done
  cat /proc/"$1"/task/*/schedstat | awk -v a=$audio '{ t += $1; n += $3 } END { print t, n, a }'
}

# Per cent of a core each process named has used over SECONDS, its wakes a second, and the per
# cent of its sound output's thread.
measure_cpu() {
  local pid before=() after=() t0 t1
  for pid in "$@"; do before+=("$(runtime "$pid")"); done
  t0=$(date +%s%N)
  sleep "$seconds"
  for pid in "$@"; do after+=("$(runtime "$pid")"); done
  t1=$(date +%s%N)
  for i in "${!before[@]}"; do
    echo "${before[i]} ${after[i]}" |
      awk -v t=$((t1 - t0)) '{ printf "%.3f %.0f %.3f\n", 100 * ($4 - $1) / t, ($5 - $2) * 1e9 / t, 100 * ($6 - $3) / t }'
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

# The figure's yardsticks, each a command line of the bench folder run beside the viewers.
yardsticks=()
case $figure in
  floor) yardsticks=("x_floor wake" "x_floor put" "x_floor audio $frames") ;;
  menu) yardsticks=("x_floor audio $frames") ;;
  launch) yardsticks=("sdl_window") ;;
esac

# What column INDEX measures: a run folder, or after them the figure's yardsticks.
label() {
  local index=$1
  shift
  if [ "$index" -le $# ]; then echo "${!index}"
  elif [ "$figure" = launch ]; then echo "bare SDL window"
  else echo "${yardsticks[index - $# - 1]}"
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

# One measurement of the CPU of every column at the same time: with a sound server each when
# $1 is "server". Lines "KEY CPU WAKES" go to the results: the column's number, or for the
# server pass c (the client), s (its server) and t (the two) before it; x and the pass for the
# X server.
measure_columns() {
  local pass=$1 clients=() owners=() values cpu wakes scpu swakes total column
  shift
  client_env=()
  for column in "$@" "${yardsticks[@]}"; do
    [ "$pass" = server ] && start_server && owners+=("$server")
    if [ -d "$column" ]; then
      start "$column"
      clients+=("$viewer")
    else
      # shellcheck disable=SC2086
      env "${client_env[@]}" "$bench"/$column &
      clients+=("$!")
    fi
  done
  sleep 1
  mapfile -t values < <(measure_cpu "${clients[@]}" "${owners[@]}" "$xvfb")
  local count=${#clients[@]}
  for index in $(seq "$count"); do
    read -r cpu wakes audio <<<"${values[index - 1]}"
    if [ "$pass" = plain ]; then
      echo "round $round  $(label "$index" "$@")  CPU $cpu% (sound output's thread $audio%), $wakes wakes/s"
      printf '%s %s %s\na%s %s 0\n' "$index" "$cpu" "$wakes" "$index" "$audio" >>"$results"
    else
      read -r scpu swakes _ <<<"${values[count + index - 1]}"
      total=$(awk -v a="$cpu" -v b="$scpu" 'BEGIN { printf "%.3f", a + b }')
      echo "round $round  $(label "$index" "$@") and its server  CPU $cpu% + $scpu% = $total%," \
        "$wakes + $swakes wakes/s"
      printf 'c%s %s %s\ns%s %s %s\nt%s %s 0\n' "$index" "$cpu" "$wakes" "$index" "$scpu" "$swakes" "$index" \
        "$total" >>"$results"
    fi
  done
  read -r cpu wakes _ <<<"${values[${#values[@]} - 1]}"
  echo "round $round  X server ($pass pass)  CPU $cpu%"
  echo "x$pass $cpu $wakes" >>"$results"
  for viewer in "${clients[@]}"; do stop; done
  for pid in "${owners[@]}"; do kill "$pid" 2>/dev/null || true; done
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
  measure_columns plain "$@"
  if [ "$figure" = menu ] && command -v pulseaudio >/dev/null; then measure_columns server "$@"; fi
done

# The median, range and count of the results of KEY, in field FIELD (2 the figure, 3 the wakes).
median_of() {
  awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results" | sort -n | awk '
    { v[NR] = $1 }
    END { if (NR) printf "%.3f %.3f %.3f %d\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'
}

# A summary line of what KEY measures, with its wakes a second when $3 says so.
summary() {
  local m lo hi n line
  read -r m lo hi n <<<"$(median_of "$2" 2)"
  [ -n "${n:-}" ] || return 0
  line="$1: median $m ($lo-$hi), $n rounds"
  [ -n "${3:-}" ] && line="$line, $(median_of "$2" 3 | awk '{ printf "%.0f", $1 }') wakes/s"
  echo "$line"
}

unit="CPU %" wakes=1
[ "$figure" = rss ] && unit="peak RSS MiB" wakes=
[ "$figure" = launch ] && unit="launch ms" wakes=
columns=$(($# + ${#yardsticks[@]}))
for index in $(seq $columns); do
  summary "$(label "$index" "$@")  $unit" "$index" $wakes
  # Where a sound output played, its thread's part, the rest being the main thread's.
  [ "$(median_of "a$index" 2 | cut -d' ' -f1)" != 0.000 ] && summary "  of which its sound output's thread" "a$index"
done
summary "X server, all of them  CPU %" xplain
if grep -q '^t' "$results" 2>/dev/null; then
  echo "each with a sound server of its own:"
  for index in $(seq $columns); do
    summary "$(label "$index" "$@")  CPU %" "c$index" 1
    summary "$(label "$index" "$@")'s server  CPU %" "s$index" 1
    summary "$(label "$index" "$@") and its server  CPU %" "t$index"
  done
  summary "X server, all of them  CPU %" xserver
fi
# Each build against the fair floor, the last column, median to median.
ratio() {
  awk -v a="$(median_of "$1" 2 | cut -d' ' -f1)" -v b="$(median_of "$2" 2 | cut -d' ' -f1)" \
    'BEGIN { printf "%.2fx", a / b }'
}
if [ "$figure" = menu ]; then
  for index in $(seq $#); do
    line="$(label "$index" "$@") against the floor: $(ratio "$index" "$columns")"
    grep -q '^t' "$results" && line="$line, with the servers $(ratio "t$index" "t$columns")"
    echo "$line"
  done
fi

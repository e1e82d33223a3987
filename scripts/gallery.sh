#!/bin/sh
# Makes the README's gallery, docs/gallery/*.png, with the viewer itself: the headless host
# follows docs/gallery.script and saves each shot as an 800x600 window shows the screen (sharp
# scaling at 4:3); the title picture, which no script reaches, comes from title_shot the same
# way. Builds what it needs (release). Look at every picture before you commit it.
set -eu
cd "$(dirname "$0")/.."
root="$PWD"
scripts/setup-debian.sh run
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF >/dev/null
cmake --build --preset release --target glimmerquays content title_shot

# Only the settings below: any other GLIMMER_ variable of the caller's would change the screens.
for name in $(env | sed -n 's/^\(GLIMMER_[A-Z0-9_]*\)=.*/\1/p'); do unset "$name"; done
export GLIMMER_SHOTS="$root/docs/gallery" GLIMMER_SHOT_SIZE=800x600 GLIMMER_SCALE=sharp
rm -f "$GLIMMER_SHOTS"/*.png
mkdir -p "$GLIMMER_SHOTS"
build/release/desktop/title_shot build/release/content title
cd build/release/run
# The script leaves through the exit question: the viewer's own end, exit code 1.
status=0
GLIMMER_VIDEO=headless GLIMMER_AUDIO=null GLIMMER_INPUT="$root/docs/gallery.script" ./glimmerquays skip >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "the viewer ended with $status" >&2; exit 1; }
for name in title menu article cheat picture sound; do
  [ -f "$GLIMMER_SHOTS/$name.png" ] || { echo "no $name.png" >&2; exit 1; }
done
ls -l "$GLIMMER_SHOTS"

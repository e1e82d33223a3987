#!/bin/sh
# Makes the exit question's spoken sample, sureyorn.sam: raw signed 8-bit mono at about
# 9,371 samples a second (the rate the viewer plays it at). Run by hand when the words change;
# the result is kept beside this script and copied into the content by CMakeLists.txt.
# Needs Debian's espeak-ng and sox.
set -eu
cd "$(dirname "$0")"
words="Do you really want to quit? Yes, or no?"
wave=$(mktemp --suffix=.wav)
trap 'rm -f "$wave"' EXIT

# A British voice, a touch slow and low, as a 1994 sampled voice would be.
espeak-ng -v en-gb -s 150 -p 40 -a 180 -w "$wave" "$words"

# -R: repeatable (fixed seeds), so the same words give the same bytes. Normalised to just
# under full scale, with a short fade at each end so the sample starts and stops without clicks.
sox -R "$wave" -t raw -r 9371 -e signed-integer -b 8 -c 1 sureyorn.sam \
    gain -6 highpass 80 gain -n -1 fade t 0.01 0 0.02

size=$(wc -c < sureyorn.sam)
if [ "$size" -gt 65535 ]; then
  echo "sureyorn.sam is $size bytes: the viewer plays only the first 65,535" >&2
  exit 1
fi
echo "sureyorn.sam: $size bytes"

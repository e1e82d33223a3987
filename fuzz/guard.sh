#!/bin/sh
# The fuzz targets as a guard against readers that break again, not a search: builds them with
# clang (preset fuzz, in build/fuzz, with the issue's content) and runs each over its seed corpus,
# the issue's own files of its kind as that build made them, and the reproducers kept in
# fuzz/crashes/ when there are any, for a short fixed time; a finding fails the run. The long
# search is in fuzz/README.md. Usage: fuzz/guard.sh [seconds per target, default 30]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings="$PWD/build/fuzz/findings"
issue="$PWD/build/fuzz/issue"   # the issue's files, a folder for each target
mkdir -p "$findings"
rm -rf "$issue"
mkdir -p "$issue/document" "$issue/pcx" "$issue/icon" "$issue/module" "$issue/archive"
cp build/fuzz/content/*.doc "$issue/document"
cp build/fuzz/content/*.pcx "$issue/pcx"
cp build/fuzz/content/*.ICO "$issue/icon"
cp build/fuzz/content/*.mod "$issue/module"
cp build/fuzz/run/mag.30 "$issue/archive"
for target in document pcx icon module archive; do
  seeds="fuzz/corpus/$target $issue/$target"
  [ -d "fuzz/crashes/$target" ] && seeds="$seeds fuzz/crashes/$target"
  # libFuzzer cuts longer inputs at a megabyte unless told otherwise; mag.30 is longer.
  limit=""
  [ "$target" = archive ] && limit="-max_len=$(wc -c <"$issue/archive/mag.30")"
  work=$(mktemp -d)   # what this run adds; the seed corpus stays as it is
  echo "fuzz_$target: ${seconds} s over $seeds"
  if ! "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 $limit \
      -artifact_prefix="$findings/$target-" "$work" $seeds >"$findings/$target.log" 2>&1; then
    rm -rf "$work"
    tail -n 30 "$findings/$target.log"
    echo "fuzz_$target failed: see $findings/$target.log; a finding is saved beside it, an input" \
         "that stopped the viewer stays in the scratch folder the log names" >&2
    exit 1
  fi
  rm -rf "$work"
done

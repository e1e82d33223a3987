#!/bin/sh
# The fuzz targets as a guard against readers that break again, not a search: builds them with
# clang (preset fuzz, in build/fuzz) and runs each over its seed corpus, and the reproducers kept
# in fuzz/crashes/ when there are any, for a short fixed time; a finding fails the run. The long
# search is in fuzz/README.md. Usage: fuzz/guard.sh [seconds per target, default 30]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings="$PWD/build/fuzz/findings"
mkdir -p "$findings"
for target in document pcx icon module archive; do
  seeds="fuzz/corpus/$target"
  [ -d "fuzz/crashes/$target" ] && seeds="$seeds fuzz/crashes/$target"
  work=$(mktemp -d)   # what this run adds; the seed corpus stays as it is
  echo "fuzz_$target: ${seconds} s over $seeds"
  if ! "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$findings/$target-" "$work" $seeds >"$findings/$target.log" 2>&1; then
    rm -rf "$work"
    tail -n 30 "$findings/$target.log"
    echo "fuzz_$target failed: see $findings/$target.log; a finding is saved beside it, an input" \
         "that stopped the viewer stays in the scratch folder the log names" >&2
    exit 1
  fi
  rm -rf "$work"
done

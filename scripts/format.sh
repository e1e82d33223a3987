#!/bin/sh
# Lays out the C++ sources by the .clang-format at the root; with --check it changes nothing and
# fails, naming the files, when one is not laid out so (exit code 77 where clang-format is missing).
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 77; }
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'archive/*.cpp' 'archive/*.h' 'bench/*.cpp' \
  'fuzz/*.cpp' 'fuzz/*.h' 'desktop/*.cpp' 'windows/*.cpp' 'windows/*.h')
if [ "${1:-}" = --check ]; then
  # shellcheck disable=SC2086
  exec clang-format --dry-run -Werror $files
fi
# shellcheck disable=SC2086
clang-format -i $files

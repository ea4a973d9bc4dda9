#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C or C++ source of the project differs from what clang-format
# makes of it (.clang-format: Google style), or when a source, script or
# header of ours does not say its licence in an SPDX line among its first
# three lines. To fix the formatting of the files it names:
#   clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

# The files of the project that match the patterns, tracked or, outside a
# git checkout, found.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z "$@"
  else
    local args=() p
    for p in "$@"; do args+=(-o -path "./$p"); done
    find . -path ./build -prune -o \( "${args[@]:1}" \) -type f -print0
  fi
}

files '*.cc' '*.h' '*.c' '*.cpp' | xargs -0 clang-format --dry-run --Werror

# Everything we wrote that people copy or build: code, scripts, build
# files, the examples, the manual pages, the desktop entry and the icon.
# Not the generated arrays: those are the user's own output.
missing=0
while IFS= read -r -d '' f; do
  if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "$f: no 'SPDX-License-Identifier: MIT' line at the top" >&2
    missing=1
  fi
done < <(files '*.cc' '*.h' '*.c' '*.cpp' '*.ino' '*.py' '*.sh' '*.cmake' \
  '*CMakeLists.txt' '*Makefile' '*.ini' '*.1.in' '*.desktop.in' '*.svg' \
  '*.supp' '.ci/run')
exit "$missing"

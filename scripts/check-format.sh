#!/usr/bin/env bash
# Fails when a C or C++ source of the project differs from what clang-format
# makes of it (.clang-format: Google style). To fix the files it names:
#   clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cc' '*.h' '*.c' '*.cpp'
else
  find . -path ./build -prune -o -type f \
    \( -name '*.cc' -o -name '*.h' -o -name '*.c' -o -name '*.cpp' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

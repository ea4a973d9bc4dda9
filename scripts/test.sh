#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the formatting of the sources, builds
# every test and runs them twice: in a release build, and in a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Benchmarks are built but
# not run. Then builds the Debian packages and checks them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/check-format.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DPIXTRATE_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite build/test -DCMAKE_BUILD_TYPE=Release -DPIXTRATE_BENCHMARKS=ON
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPIXTRATE_SANITIZE=address,undefined

# The packages as users get them: lintian, the validators, the manual pages,
# and both programs run from the unpacked packages.
scripts/package.sh
tests/packaging/check_package.sh build/package

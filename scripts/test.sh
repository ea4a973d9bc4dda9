#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the formatting of the sources, builds
# every test and runs them twice: in a release build made with the Debian
# packages' settings, and in a build under AddressSanitizer and
# UndefinedBehaviorSanitizer. Benchmarks are built but not run. Then packs
# the release build into the Debian packages and checks them. Two builds of
# the project in all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/check-format.sh
source scripts/package-settings.sh

jobs=$(nproc)
# Twice as many tests as cores: many of them spend part of their time
# waiting (on Xvfb and the window manager, a timer, a child program's
# start), and with one test per core a core would sit idle then.
test_jobs=$((jobs * 2))
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DPIXTRATE_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$test_jobs")
}

run_suite build/test "${package_settings[@]}" -DPIXTRATE_BENCHMARKS=ON
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPIXTRATE_SANITIZE=address,undefined

# The packages as users get them, from the release build the tests ran:
# lintian, the validators, the manual pages, both programs run from the
# unpacked packages, the AVR example built as copied out of them.
scripts/package.sh build/test
tests/packaging/check_package.sh build/package

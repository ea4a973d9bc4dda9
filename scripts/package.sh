#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages pixtrate (the window) and pixtrate-cli (the
# command-line companion, without Qt) into build/package/: a release build
# with Debian's usual hardening flags, installed under /usr and packed by
# CPack, dependencies computed from the binaries by dpkg-shlibdeps.
# Usage: scripts/package.sh [BUILD FOLDER]
#   Without a folder it makes its own build, build/package/tree, of the
#   programs alone. scripts/test.sh names its release test build instead,
#   configured with the same settings (scripts/package-settings.sh), so that
#   the packages hold the binaries the tests ran and nothing is built twice.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
source scripts/package-settings.sh

out=$(realpath -m build/package)
if [ $# -eq 0 ]; then
  tree=$out/tree
  cmake -S . -B "$tree" -G Ninja "${package_settings[@]}" \
    -DPIXTRATE_TESTS=OFF -DPIXTRATE_BENCHMARKS=OFF -DPIXTRATE_FUZZ=OFF \
    >/dev/null
else
  tree=$1
  package_settings_of "$tree" || {
    echo "configure it with the settings of scripts/package-settings.sh" >&2
    exit 2
  }
fi
cmake --build "$tree" -j "$(nproc)"
mkdir -p "$out"
rm -f "$out"/*.deb
(cd "$tree" && cpack -B "$out")
ls -l "$out"/*.deb

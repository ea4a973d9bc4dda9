#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages pixtrate (the window) and pixtrate-cli (the
# command-line companion, without Qt) into build/package/: a release build
# with Debian's usual hardening flags, installed under /usr and packed by
# CPack, dependencies computed from the binaries by dpkg-shlibdeps.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

out=build/package
# Stack protector, fortified functions, read-only relocations bound at start:
# what Debian builds its own packages with, and lintian looks for.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DPIXTRATE_TESTS=OFF -DPIXTRATE_BENCHMARKS=OFF -DPIXTRATE_FUZZ=OFF \
  -DPIXTRATE_SANITIZE= >/dev/null
cmake --build "$out/tree" -j "$(nproc)"
rm -f "$out"/*.deb
(cd "$out/tree" && cpack -B "$(realpath ../)")
ls -l "$out"/*.deb

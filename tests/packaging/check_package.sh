#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages that scripts/package.sh made, as Debian's tools
# and a user meet them: lintian, the desktop entry and AppStream validators,
# the manual pages, and the programs run from the unpacked packages
# (pixtrate-cli converts a fixture; pixtrate opens its window under Xvfb),
# and the AVR example built as copied out of the packages.
# scripts/test.sh runs it after the test suites.
# Usage: tests/packaging/check_package.sh [FOLDER WITH THE .deb FILES]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
debs=$(realpath "${1:-$root/build/package}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
# check NAME COMMAND...: runs the command and shows its output only on failure.
check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
    printf '%s\n' "$out" | sed 's/^/    /'
  fi
}

one_deb() {
  local found=("$debs"/$1_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || {
    echo "FAIL: wanted one $1_*.deb in $debs, found: ${found[*]}"
    exit 1
  }
  echo "${found[0]}"
}
cli_deb=$(one_deb pixtrate-cli) || exit 1
gui_deb=$(one_deb pixtrate) || exit 1
version=$(dpkg-deb -f "$cli_deb" Version)
cli="$work/cli"
gui="$work/gui"
dpkg-deb -x "$cli_deb" "$cli"
dpkg-deb -x "$gui_deb" "$gui"
app_id=$(basename "$(ls "$gui"/usr/share/applications/*.desktop)" .desktop)

echo "== files of the packages"
for deb in "$cli_deb" "$gui_deb"; do
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size" \
       "$(dpkg-deb -f "$deb" Installed-Size) KiB"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { printf "  %8d  %s\n", $3, $6 }'
done
echo "== lintian"
# Errors fail the check; warnings and notes are listed for the release notes.
lintian --fail-on error --display-info --tag-display-limit 0 \
  "$cli_deb" "$gui_deb" >"$work/lintian" 2>&1
lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" | sed 's/^/  /'
grep -q '^[EWI]:' "$work/lintian" || echo "  no tags"
echo "== checks"
check "lintian reports no errors" test "$lintian_status" -eq 0

same_versions() {
  [ "$(dpkg-deb -f "$gui_deb" Version)" = "$version" ] &&
    [ "$("$cli/usr/bin/pixtrate-cli" --version | head -n 1)" = "pixtrate-cli $version" ] &&
    # No display: the version must not need one.
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
          "$gui/usr/bin/pixtrate" --version | head -n 1)" = "pixtrate $version" ] &&
    grep -q "<release version=\"$version\"" \
      "$gui/usr/share/metainfo/$app_id.metainfo.xml" &&
    zgrep -q "^\.TH .* \"pixtrate $version\"" "$cli/usr/share/man/man1/pixtrate-cli.1.gz" &&
    zgrep -q "^\.TH .* \"pixtrate $version\"" "$gui/usr/share/man/man1/pixtrate.1.gz" &&
    zgrep -q "^pixtrate ($version)" "$gui/usr/share/doc/pixtrate/changelog.gz"
}
check "one version ($version) in packages, programs, metadata, manual pages" same_versions

without_qt() {
  ! dpkg-deb -f "$cli_deb" Depends | grep -i qt &&
    ! objdump -p "$cli/usr/bin/pixtrate-cli" | grep -i 'NEEDED.*qt'
}
check "pixtrate-cli neither depends on nor links Qt" without_qt

converts_fixture() {
  # Dark pixels are (128, 128, 128), a sum of 384; light ones (128, 128, 129).
  # Row 0 is dark at even x, row 1 at x < 3: bits 0, 2, 4, 6 of byte 0; bits
  # 0, 2, 3, 4 of byte 1 (pixels 8, 10, 11, 12); byte 2 light.
  printf '%s\r\n' 'static const uint8_t PROGMEM imageData[] = {' \
    ' 0x0A, 0x00, 0x02, 0x00,' ' 0x55, 0x1D, 0x00' '};' '' >"$work/want.h"
  "$cli/usr/bin/pixtrate-cli" convert "$here/10x2_rgb_threshold.png" \
    -o "$work/got.h" && cmp "$work/want.h" "$work/got.h"
}
check "pixtrate-cli from the package converts a fixture" converts_fixture

firmware_files() {
  cmp "$root/firmware/pixtrate_image.h" \
      "$cli/usr/include/pixtrate/pixtrate_image.h" &&
    diff -r --exclude=.gitignore "$root/examples" \
      "$cli/usr/share/doc/pixtrate-cli/examples"
}
check "pixtrate-cli holds the firmware header and the examples" firmware_files

# The AVR example as a user copies it out of the installed packages, away
# from any checkout: make and CMake find pixtrate-cli on the PATH and
# pixtrate_image.h in the include/pixtrate folder beside its bin/ folder
# (/usr/include/pixtrate). The packages are unpacked into one scratch root
# that stands for /.
examples_build_as_copied() {
  local scratch="$work/root" copy="$work/copied/avr" out
  mkdir -p "$scratch" "$work/copied"
  dpkg-deb -x "$cli_deb" "$scratch" && dpkg-deb -x "$gui_deb" "$scratch" &&
    cp -r "$scratch/usr/share/doc/pixtrate-cli/examples/avr" "$copy" || return 1
  out=$(cd "$copy" && PATH="$scratch/usr/bin:$PATH" make 2>&1) &&
    [ -s "$copy/firmware.elf" ] || { echo "make: $out"; return 1; }
  out=$(PATH="$scratch/usr/bin:$PATH" cmake -S "$copy" -B "$work/copied/build" \
          -G Ninja 2>&1 && cmake --build "$work/copied/build" 2>&1) &&
    [ -s "$work/copied/build/firmware.elf" ] || { echo "cmake: $out"; return 1; }
  grep -qx "PIXTRATE_INCLUDE:PATH=$scratch/usr/include/pixtrate" \
    "$work/copied/build/CMakeCache.txt" ||
    { grep PIXTRATE_INCLUDE "$work/copied/build/CMakeCache.txt"; return 1; }
}
check "the AVR example builds as copied from the installed packages" \
  examples_build_as_copied

# In the source, the same files use the source's firmware/ folder.
examples_build_in_the_source() {
  local tree="$work/source" out
  mkdir -p "$tree/examples"
  cp -r "$root/firmware" "$tree/firmware" &&
    cp -r "$root/examples/avr" "$tree/examples/avr" || return 1
  rm -f "$tree"/examples/avr/pictures/*.h "$tree/examples/avr/firmware.elf"
  out=$(cd "$tree/examples/avr" && make PIXTRATE_CLI="$cli/usr/bin/pixtrate-cli" \
          2>&1) && [ -s "$tree/examples/avr/firmware.elf" ] &&
    grep -q -- "-I../../firmware " <<<"$out" || { echo "make: $out"; return 1; }
  out=$(cmake -S "$tree/examples/avr" -B "$tree/build" -G Ninja \
          -DPIXTRATE_CLI="$cli/usr/bin/pixtrate-cli" 2>&1 &&
        cmake --build "$tree/build" 2>&1) &&
    [ -s "$tree/build/firmware.elf" ] || { echo "cmake: $out"; return 1; }
  grep -qx "PIXTRATE_INCLUDE:PATH=$tree/firmware" \
    "$tree/build/CMakeCache.txt" ||
    { grep PIXTRATE_INCLUDE "$tree/build/CMakeCache.txt"; return 1; }
}
check "the AVR example builds in the source with the source's header" \
  examples_build_in_the_source

# MIT wherever users and packagers look: the machine-readable copyright file
# of both packages, the AppStream metadata, the second line of --version,
# the manual pages, and the firmware header and examples that are copied
# out of the package.
licence() {
  local pkg
  for pkg in "$cli/usr/share/doc/pixtrate-cli" "$gui/usr/share/doc/pixtrate"; do
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$pkg/copyright" &&
      grep -qx 'License: MIT' "$pkg/copyright" ||
      { echo "$pkg/copyright: not DEP-5 with MIT"; return 1; }
  done
  grep -q '<project_license>MIT</project_license>' \
      "$gui/usr/share/metainfo/$app_id.metainfo.xml" &&
    [ "$("$cli/usr/bin/pixtrate-cli" --version | sed -n 2p)" = \
      "Licence: MIT <https://opensource.org/license/mit>" ] &&
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
          "$gui/usr/bin/pixtrate" --version | sed -n 2p)" = \
      "Licence: MIT <https://opensource.org/license/mit>" ] &&
    zgrep -q '^\.SH LICENCE' "$cli/usr/share/man/man1/pixtrate-cli.1.gz" &&
    zgrep -q '^\.SH LICENCE' "$gui/usr/share/man/man1/pixtrate.1.gz" &&
    head -n 3 "$cli/usr/include/pixtrate/pixtrate_image.h" |
      grep -q 'SPDX-License-Identifier: MIT' &&
    ! grep -rL 'SPDX-License-Identifier: MIT' \
        "$cli/usr/share/doc/pixtrate-cli/examples" --include='*.ino' \
        --include='*.c' --include='*.cpp' --include='*.py' | grep .
}
check "MIT in copyright files, metadata, --version, manual pages, header, examples" licence

desktop_entry() {
  local entry="$gui/usr/share/applications/$app_id.desktop"
  desktop-file-validate "$entry" &&
    grep -qx 'Exec=pixtrate %f' "$entry" &&
    grep -qx "Icon=$app_id" "$entry" &&
    # The types of the source entry, which tests/input/format_lists_test.cc
    # holds to the reader table's rows.
    local types
    types=$(sed -n 's/^MimeType=//p' "$root/packaging/pixtrate.desktop.in" |
      tr ';' ' ')
    [ -n "$types" ] || { echo "no MimeType in the source entry"; return 1; }
    for type in $types; do
      grep -q "^MimeType=.*$type;" "$entry" || { echo "no $type"; return 1; }
    done
}
check "desktop entry validates and opens every format read" desktop_entry

check "AppStream metadata validates" \
  appstreamcli validate --no-net "$gui/usr/share/metainfo/$app_id.metainfo.xml"

icons() {
  local icons="$gui/usr/share/icons/hicolor"
  grep -q '<svg' "$icons/scalable/apps/$app_id.svg" || return 1
  for side in 16 22 24 32 48 64 128 256; do
    file "$icons/${side}x$side/apps/$app_id.png" |
      grep -q "PNG image data, $side x $side," || {
        echo "no ${side}x$side PNG"; return 1; }
  done
}
check "icons: scalable and every PNG size at its size" icons

manual_page() {
  local out
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >"$work/page") &&
    [ -z "$out" ] && grep -q '^NAME' "$work/page" && grep -q "^ *$2 - " "$work/page" ||
    { echo "$out"; head -5 "$work/page"; return 1; }
}
check "man -l renders pixtrate-cli(1) without warnings" \
  manual_page "$cli/usr/share/man/man1/pixtrate-cli.1.gz" pixtrate-cli
check "man -l renders pixtrate(1) without warnings" \
  manual_page "$gui/usr/share/man/man1/pixtrate.1.gz" pixtrate

check "pixtrate from the package opens its window under Xvfb" \
  /usr/bin/python3 "$root/tests/app/window_smoke.py" "$gui/usr/bin/pixtrate"

if [ "$failed" -eq 0 ]; then
  echo "package checks: all $passed passed"
else
  echo "package checks: $failed of $((passed + failed)) failed"
  exit 1
fi

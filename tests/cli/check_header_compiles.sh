#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes headers with `pixtrate-cli convert --header` from two pictures and
# compiles them as their users do: with avr-gcc for an ATmega328P as C and
# as C++ (storage progmem), and with gcc and g++ for this machine (storage
# const), each unit including the header twice. The bytes that land in
# program memory, or that the host program prints, must be the header's
# entries.
# Usage: check_header_compiles.sh PIXTRATE_CLI WORK_DIR
set -euo pipefail
cli=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# A top-down 24-bit TGA of W x H pixels, dark where (x * 3 + y * 5) % 7 < 3.
tga() {
  local file=$1 w=$2 h=$3 x y
  {
    printf '\0\0\2\0\0\0\0\0\0\0\0\0'
    printf "\\$(printf %03o $((w & 255)))\\$(printf %03o $((w >> 8)))"
    printf "\\$(printf %03o $((h & 255)))\\$(printf %03o $((h >> 8)))"
    printf '\030\040'
    for ((y = 0; y < h; y++)); do
      for ((x = 0; x < w; x++)); do
        if (((x * 3 + y * 5) % 7 < 3)); then printf '\0\0\0'; else printf '\377\377\377'; fi
      done
    done
  } > "$file"
}
tga logo-big.tga 13 10
tga 8x8.tga 8 8

# The entries of every array, in order, as bytes.
entries() { grep -o '0x[0-9A-F][0-9A-F]' "$1" | sed 's/0x//' | tr -d '\n' | xxd -r -p; }

status=0
check() {
  local what=$1 expected=$2 actual=$3
  if cmp -s "$expected" "$actual"; then
    echo "ok: $what"
  else
    echo "FAIL: $what: the bytes differ from the header's entries"
    cmp "$expected" "$actual" || true
    status=1
  fi
}

cat > use.c <<'SRC'
#include "image.h"
#include "image.h" /* twice: the guard keeps the second out */

#if !defined(__AVR__)
#include <stdio.h>
#endif

#ifdef SIZE_DEFINES
#if logo_big_width != 13 || logo_big_height != 10 || _8x8_width != 8
#error the size defines are wrong
#endif
#endif

#ifdef __AVR__
volatile uint8_t sink;
#endif

static void Emit(const uint8_t* bytes, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
#ifdef __AVR__
    sink = pgm_read_byte(&bytes[i]);
#else
    putchar(bytes[i]);
#endif
  }
}

int main(void) {
  Emit(logo_big, sizeof logo_big);
  Emit(_8x8, sizeof _8x8);
  return 0;
}
SRC
cp use.c use.cpp

for layout in pixtrate xbm msb-rows pages sprite; do
  defines=""
  case $layout in xbm|msb-rows|pages) defines="-DSIZE_DEFINES" ;; esac

  "$cli" convert logo-big.tga 8x8.tga --layout "$layout" --header -o image.h
  entries image.h > expected.bin
  for source in use.c use.cpp; do
    compiler=avr-gcc
    [ "$source" = use.cpp ] && compiler=avr-g++
    # Without top-level reordering the arrays keep their order in memory.
    "$compiler" -mmcu=atmega328p -Os -fno-toplevel-reorder -Wall -Wextra \
      -Werror $defines -c "$source" -o use.o
    avr-objcopy -O binary -j .progmem.data use.o actual.bin
    check "$layout progmem with $compiler" expected.bin actual.bin
  done

  "$cli" convert logo-big.tga 8x8.tga --layout "$layout" --storage const \
    --header -o image.h
  if grep -q 'PROGMEM\|pgmspace' image.h; then
    echo "FAIL: $layout const: the header still names PROGMEM"
    status=1
  fi
  entries image.h > expected.bin
  for source in use.c use.cpp; do
    compiler=gcc
    [ "$source" = use.cpp ] && compiler=g++
    "$compiler" -Wall -Wextra -Werror -pedantic $defines "$source" -o use
    ./use > actual.bin
    check "$layout const with host $compiler" expected.bin actual.bin
  done
done
exit $status

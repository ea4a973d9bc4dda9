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

# Picture tables, frame tables and packed arrays, in every pixel format: the
# header compiles for the AVR (C and C++, warnings as errors) and, with the
# const storage, on this machine, where the tables must hold the arrays'
# addresses in order, the counts and the delays.
/usr/bin/convert -size 9x5 xc:white -fill black -draw 'point 1,1' f1.gif
/usr/bin/convert -size 9x5 xc:white -fill black -draw 'point 7,3' f2.gif
/usr/bin/convert -delay 20 f1.gif -delay 35 f2.gif anim.gif
cat > tables.c <<'SRC'
#include "tables.h"
#if !defined(__AVR__)
#include <stdio.h>
#endif
/* P(pics) is pics, or pics_black for the planes formats. */
#define PASTE2(a, b) a##b
#define PASTE(a, b) PASTE2(a, b)
#define P(name) PASTE(name, FIRST_PLANE)

int main(void) {
#ifdef __AVR__
  volatile const void* sink;
  sink = P(pics);
  sink = P(anim_frames);
  sink = anim_delays_ms;
  (void)sink;
  return pics_count + anim_frame_count == 4 ? 0 : 1;
#else
  int ok = pics_count == 2 && anim_frame_count == 2 &&
           anim_delays_ms[0] == 200 && anim_delays_ms[1] == 350 &&
           P(pics)[0] == P(logo_big) && P(pics)[1] == P(_8x8) &&
           P(anim_frames)[0] == P(anim_0) && P(anim_frames)[1] == P(anim_1);
  puts(ok ? "tables ok" : "tables wrong");
  return ok ? 0 : 1;
#endif
}
SRC
cp tables.c tables.cpp
for format in mono grey4 rgb565 black-red; do
  plane=""
  if [ "$format" = black-red ]; then plane="-DFIRST_PLANE=_black"; else plane="-DFIRST_PLANE="; fi
  for pack in "" --pack; do
    what="$format ${pack:-raw}"
    for storage in progmem const; do
      { "$cli" convert logo-big.tga 8x8.tga --format "$format" $pack \
          --storage "$storage" --table pics --header
        "$cli" convert anim.gif --frames --name anim --format "$format" \
          $pack --storage "$storage"
      } > tables.h
      if [ "$storage" = progmem ]; then
        for source in tables.c tables.cpp; do
          compiler=avr-gcc
          [ "$source" = tables.cpp ] && compiler=avr-g++
          if "$compiler" -mmcu=atmega328p -Os -Wall -Wextra -Werror "$plane" \
              "$source" -o tables.elf 2> errors.txt; then
            echo "ok: $what tables with $compiler"
          else
            echo "FAIL: $what tables with $compiler"; cat errors.txt; status=1
          fi
        done
      else
        for source in tables.c tables.cpp; do
          compiler=gcc
          [ "$source" = tables.cpp ] && compiler=g++
          if "$compiler" -Wall -Wextra -Werror -pedantic "$plane" "$source" \
              -o tables 2> errors.txt && ./tables > /dev/null; then
            echo "ok: $what tables with host $compiler"
          else
            echo "FAIL: $what tables with host $compiler"; cat errors.txt
            status=1
          fi
        done
      fi
    done
  done
done
exit $status

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compiles generated code with avr-gcc for an ATmega328P, in C and in C++,
# and checks that the object file's program-memory bytes are exactly the size
# header and the bitmap.
# Usage: check_avr_progmem.sh PROGMEM_FIXTURE WORK_DIR
set -euo pipefail
fixture=$1
work=$2
mkdir -p "$work"
cd "$work"

cat > reader.c <<'SRC'
#include <avr/pgmspace.h>
#include <stdint.h>
#include "image.h"

volatile uint8_t sink;

int main(void) {
  for (uint16_t i = 0; i < sizeof imageData; ++i) sink = pgm_read_byte(&imageData[i]);
  return 0;
}
SRC
cp reader.c reader.cpp

status=0
for picture in startup mixed; do
  "$fixture" "$picture" image.h expected.bin
  for source in reader.c reader.cpp; do
    compiler=avr-gcc
    [ "$source" = reader.cpp ] && compiler=avr-g++
    "$compiler" -mmcu=atmega328p -Os -Wall -Werror -c "$source" -o reader.o
    avr-objcopy -O binary -j .progmem.data reader.o actual.bin
    if cmp -s expected.bin actual.bin; then
      echo "ok: $picture with $compiler"
    else
      echo "FAIL: $picture with $compiler: program memory differs from the expected bytes"
      cmp expected.bin actual.bin || true
      status=1
    fi
  done
done
exit $status

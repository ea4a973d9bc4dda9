/* SPDX-License-Identifier: MIT */
/* Counts the processor cycles that pixtrate_unpack spends on each packed
 * array of a header, on an ATmega328P at 16 MHz (run in simavr by
 * measure_pack.py), the arrays in flash. Timer 1 counts every cycle; its
 * overflows are counted by an interrupt.
 *
 * Build with -DARRAY_FILE='"arrays.h"' (it defines ARRAYS as a list of
 * ROW(name) entries and the PROGMEM arrays they name) and -DBUFFER_SIZE=n.
 * Prints "delay200000 CYCLES" (a known count, to check the counting), then
 * one line "NAME BYTES CYCLES CHECKSUM" per array, then "end 0"; the checksum
 * is sum = sum * 31 + byte over the bytes written, modulo 2^16.
 */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>
#include <stdint.h>

#include "pixtrate_image.h"
#include ARRAY_FILE

#include "../firmware/cycle_count.h"

static void PutText(const char *text) {
  while (*text != '\0') PutChar(*text++);
}

static void PutNumber(uint32_t value) {
  char digits[10];
  uint8_t count = 0;
  PutChar(' ');
  do {
    digits[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count != 0) PutChar(digits[--count]);
}

static uint8_t buffer[BUFFER_SIZE];
static uint32_t overhead;

static void Measure(const char *name, const uint8_t *packed) {
  uint16_t written;
  uint16_t sum = 0;
  uint16_t i;
  uint32_t cycles;
  StartCount();
  written = pixtrate_unpack(packed, buffer, sizeof buffer);
  cycles = StopCount() - overhead;
  for (i = 0; i < written; ++i) sum = (uint16_t)(sum * 31 + buffer[i]);
  PutText(name);
  PutNumber(written);
  PutNumber(cycles);
  PutNumber(sum);
  PutChar('\n');
}

#define ROW(name) Measure(#name, name);

int main(void) {
  uint32_t delay;
  overhead = StartCounting();
  StartCount();
  __builtin_avr_delay_cycles(200000);
  delay = StopCount() - overhead;
  PutText("delay200000");
  PutNumber(delay);
  PutChar('\n');

  ARRAYS
  PutText("end 0\n");

  while (!(UCSR0A & _BV(UDRE0))) {
  }
  cli();
  sleep_enable();
  sleep_cpu();
  return 0;
}

/* SPDX-License-Identifier: MIT */
/* Counts the processor cycles that firmware/pixtrate_image.h spends on a
 * picture, on an ATmega328P at 16 MHz (run in simavr by reader_cycles.py).
 * Timer 1 counts every cycle; its overflows are counted by an interrupt.
 *
 * Build with -DPICTURE_FILE='"picture.h"'. Prints one line per measurement,
 * "NAME CYCLES", then "pixels N" and "end".
 */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>
#include <stdbool.h>
#include <stdint.h>

#include "pixtrate_image.h"
#include PICTURE_FILE

#include "cycle_count.h"

static void PutLine(const char *name, uint32_t value) {
  char digits[10];
  uint8_t count = 0;
  while (*name != '\0') PutChar(*name++);
  PutChar(' ');
  do {
    digits[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count != 0) PutChar(digits[--count]);
  PutChar('\n');
}

/* The callback is reached through a volatile pointer so that the compiler
 * can neither inline it nor drop the calls: each pixel pays for a real call,
 * as with a display library's drawPixel. */
__attribute__((noinline)) static void EmptyPlot(int16_t x, int16_t y, bool dark,
                                                void *context) {
  (void)x;
  (void)y;
  (void)dark;
  (void)context;
  __asm__ volatile("");
}
static pixtrate_plot_fn volatile plot_pointer = EmptyPlot;
static volatile uint8_t sink;

__attribute__((noinline)) static void DrawAll(void) {
  pixtrate_draw(imageData, 0, 0, plot_pointer, 0);
}

__attribute__((noinline)) static void IsDarkAll(void) {
  const uint16_t width = pixtrate_width(imageData);
  const uint16_t height = pixtrate_height(imageData);
  uint8_t dark = 0;
  uint16_t x;
  uint16_t y;
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) dark += pixtrate_is_dark(imageData, x, y);
  }
  sink = dark;
}

/* The loop pixtrate_draw replaces: the same callback fed by is_dark. */
__attribute__((noinline)) static void IsDarkPlotAll(void) {
  const uint16_t width = pixtrate_width(imageData);
  const uint16_t height = pixtrate_height(imageData);
  pixtrate_plot_fn plot = plot_pointer;
  uint16_t x;
  uint16_t y;
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) {
      plot((int16_t)x, (int16_t)y, pixtrate_is_dark(imageData, x, y), 0);
    }
  }
}

int main(void) {
  uint32_t overhead;
  overhead = StartCounting();
  /* A known number of cycles, to show that the count is right. */
  StartCount();
  __builtin_avr_delay_cycles(200000);
  PutLine("delay200000", StopCount() - overhead);

  StartCount();
  DrawAll();
  PutLine("draw", StopCount() - overhead);
  StartCount();
  IsDarkAll();
  PutLine("is_dark", StopCount() - overhead);
  StartCount();
  IsDarkPlotAll();
  PutLine("is_dark+plot", StopCount() - overhead);
  PutLine("pixels",
          (uint32_t)pixtrate_width(imageData) * pixtrate_height(imageData));
  PutLine("end", 0);

  while (!(UCSR0A & _BV(UDRE0))) {
  }
  cli();
  sleep_enable();
  sleep_cpu();
  return 0;
}

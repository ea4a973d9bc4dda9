// SPDX-License-Identifier: MIT
/* What a display's memory holds, printed as text records (text_output.h) for
 * display_memory.py, which rebuilds the memory from them:
 *   display W H FORMAT      a display of W x H pixels whose memory holds
 *                           values of FORMAT (grey2, grey4, grey8, rgb565,
 *                           black-red, black-yellow); nothing written yet
 *   window X Y W H          then the values written into that rectangle, row
 *                           after row, as upper-case hexadecimal digits (one
 *                           digit a value for grey2, grey4 and the inks, two
 *                           for grey8, four for rgb565) on any number of lines
 *   fill X Y W H V          the rectangle filled with one value
 * The three-colour formats hold 0 for white, 1 for black and 2 for the ink.
 * Displays whose memory is too large for the chip's RAM (a TFT's, an OLED
 * controller's) print what is written into it, as it is written; the others
 * print their buffers.
 */
#ifndef PIXTRATE_TESTS_FIRMWARE_MEMORY_OUTPUT_H_
#define PIXTRATE_TESTS_FIRMWARE_MEMORY_OUTPUT_H_

#include <stdint.h>

#include "text_output.h"

static inline void PutHex(uint16_t value, uint8_t digits) {
  while (digits != 0) {
    const uint8_t nibble = (uint8_t)((value >> (4 * --digits)) & 15u);
    PutChar((char)(nibble < 10 ? '0' + nibble : 'A' + nibble - 10));
  }
}

static inline void PutRectangle(int16_t x, int16_t y, int16_t width,
                                int16_t height) {
  PutNumber(x);
  PutChar(' ');
  PutNumber(y);
  PutChar(' ');
  PutNumber(width);
  PutChar(' ');
  PutNumber(height);
}

static inline void PutDisplayStart(int16_t width, int16_t height,
                                   const char *format) {
  PutText("display ");
  PutNumber(width);
  PutChar(' ');
  PutNumber(height);
  PutChar(' ');
  PutText(format);
  PutChar('\n');
}

static inline void PutWindowStart(int16_t x, int16_t y, int16_t width,
                                  int16_t height) {
  PutText("window ");
  PutRectangle(x, y, width, height);
  PutChar('\n');
}

static inline void PutFill(int16_t x, int16_t y, int16_t width, int16_t height,
                           uint16_t value, uint8_t digits) {
  PutText("fill ");
  PutRectangle(x, y, width, height);
  PutChar(' ');
  PutHex(value, digits);
  PutChar('\n');
}

#endif /* PIXTRATE_TESTS_FIRMWARE_MEMORY_OUTPUT_H_ */

/* SPDX-License-Identifier: MIT
 *
 * Copyright (c) 2026 The Pixtrate developers
 *
 * Permission is hereby granted, free of charge, to any person obtaining a
 * copy of this software and associated documentation files (the "Software"),
 * to deal in the Software without restriction, including without limitation
 * the rights to use, copy, modify, merge, publish, distribute, sublicense,
 * and/or sell copies of the Software, and to permit persons to whom the
 * Software is furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in
 * all copies or substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 * IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 * FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 * AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 * LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
 * FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
 * DEALINGS IN THE SOFTWARE.
 */
/* Reads a picture made by `pixtrate-cli convert` in its default layout: the
 * width and the height as little-endian 16-bit values, then every pixel in
 * reading order as one continuous stream of bits (pixel x + W*y in bit
 * (x + W*y) mod 8 of data byte (x + W*y) / 8), 1 = dark. Rows are not padded,
 * which is why the usual display libraries cannot draw this layout directly.
 *
 * C99 and C++ alike; header-only; no allocation. On AVR the array is read
 * from flash with pgm_read_byte/pgm_read_word, as `PROGMEM` places it; define
 * PIXTRATE_IMAGE_IN_RAM before including this header when the array is a
 * plain `const` array in memory. On every other target reads are plain.
 *
 *   #include "pixtrate_image.h"
 *   #include "logo.h"
 *
 *   static void Plot(int16_t x, int16_t y, bool dark, void *context) {
 *     if (dark) SetPixel(x, y);  // a display library's pixel call
 *   }
 *   ...
 *   pixtrate_draw(imageData, left, top, Plot, context);
 */
#ifndef PIXTRATE_IMAGE_H_
#define PIXTRATE_IMAGE_H_

#include <stdbool.h>
#include <stdint.h>

/* Casts that C++ builds with -Wold-style-cast accept too. */
#ifdef __cplusplus
#define PIXTRATE_IMAGE_CAST_(type, value) static_cast<type>(value)
#else
#define PIXTRATE_IMAGE_CAST_(type, value) ((type)(value))
#endif

#if defined(__AVR__) && !defined(PIXTRATE_IMAGE_IN_RAM)
#include <avr/pgmspace.h>
#define PIXTRATE_IMAGE_BYTE_(address) pgm_read_byte(address)
#define PIXTRATE_IMAGE_WORD_(address) pgm_read_word(address)
#else
/* Byte by byte, so that the size header needs neither alignment nor a
 * little-endian host. */
#define PIXTRATE_IMAGE_BYTE_(address) (*(address))
#define PIXTRATE_IMAGE_WORD_(address) \
  PIXTRATE_IMAGE_CAST_(uint16_t, (address)[0] | (address)[1] << 8)
#endif

/* Called by pixtrate_draw once per pixel with the pixel's place on the
 * display and whether it is dark. */
typedef void (*pixtrate_plot_fn)(int16_t x, int16_t y, bool dark,
                                 void *context);

static inline uint16_t pixtrate_width(const uint8_t *image) {
  return PIXTRATE_IMAGE_WORD_(image);
}

static inline uint16_t pixtrate_height(const uint8_t *image) {
  return PIXTRATE_IMAGE_WORD_(image + 2);
}

/* False for any place outside the picture, so a caller may probe beyond its
 * edges without reading past the end of the array. */
static inline bool pixtrate_is_dark(const uint8_t *image, uint16_t x,
                                    uint16_t y) {
  const uint16_t width = pixtrate_width(image);
  uint32_t pixel;
  if (x >= width || y >= pixtrate_height(image)) return false;
  /* Up to 65535 * 65535 pixels: the product needs 32 bits. */
  pixel = PIXTRATE_IMAGE_CAST_(uint32_t, y) * width + x;
  return (PIXTRATE_IMAGE_BYTE_(image + 4 + (pixel >> 3)) >> (pixel & 7)) & 1;
}

/* Calls plot for every pixel in reading order, the top-left pixel at (left,
 * top), reading each byte of the array once. Places are computed modulo
 * 2^16 and handed over as int16_t, the type display libraries take. */
static inline void pixtrate_draw(const uint8_t *image, int16_t left,
                                 int16_t top, pixtrate_plot_fn plot,
                                 void *context) {
  const uint16_t width = pixtrate_width(image);
  const uint8_t *next = image + 4;
  /* The bits of the last byte read that are still to be drawn, lowest
   * first; `pending` counts them. Rows share bytes, so both carry over from
   * one row to the next. */
  uint8_t bits = 0;
  uint8_t pending = 0;
  uint16_t rows = pixtrate_height(image);
  uint16_t y = PIXTRATE_IMAGE_CAST_(uint16_t, top);
  if (width == 0) return;
  for (; rows != 0; --rows, ++y) {
    uint16_t x = PIXTRATE_IMAGE_CAST_(uint16_t, left);
    uint16_t columns = width;
    do {
      if (pending == 0) {
        bits = PIXTRATE_IMAGE_BYTE_(next);
        ++next;
        pending = 8;
      }
      plot(PIXTRATE_IMAGE_CAST_(int16_t, x), PIXTRATE_IMAGE_CAST_(int16_t, y),
           (bits & 1) != 0, context);
      bits = PIXTRATE_IMAGE_CAST_(uint8_t, bits >> 1);
      --pending;
      ++x;
    } while (--columns != 0);
  }
}

#endif /* PIXTRATE_IMAGE_H_ */

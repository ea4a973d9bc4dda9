// SPDX-License-Identifier: MIT
/* One pixel of a picture in each layout that display libraries read, found
 * the way those libraries find it: which byte, which bit. print_picture.c
 * prints whole pictures with these; the stand-in libraries of sketch_test.py
 * draw with them. 1 = dark.
 *
 *   msb-rows (Adafruit GFX drawBitmap): rows of (W + 7) / 8 bytes,
 *            mask 0x80 >> (x & 7)
 *   xbm (drawXBitmap, u8g2 drawXBMP): the same rows, mask 1 << (x & 7)
 *   pages (SSD1306 buffer, Arduboy sprites after their two size bytes):
 *            byte (y / 8) * W + x, mask 1 << (y & 7)
 *
 * On an AVR the bytes come from flash with pgm_read_byte, unless
 * PIXTRATE_IMAGE_IN_RAM says the array is a plain one.
 */
#ifndef PIXTRATE_TESTS_FIRMWARE_LAYOUT_PIXELS_H_
#define PIXTRATE_TESTS_FIRMWARE_LAYOUT_PIXELS_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__AVR__) && !defined(PIXTRATE_IMAGE_IN_RAM)
#include <avr/pgmspace.h>
#define LAYOUT_BYTE(address) pgm_read_byte(address)
#else
#define LAYOUT_BYTE(address) (*(address))
#endif

static inline size_t LayoutRowBytes(uint16_t width) {
  return ((size_t)width + 7u) / 8u;
}

static inline bool MsbRowsPixel(const uint8_t *bitmap, uint16_t width,
                                uint16_t x, uint16_t y) {
  return (LAYOUT_BYTE(bitmap + y * LayoutRowBytes(width) + x / 8u) &
          (0x80 >> (x & 7))) != 0;
}

static inline bool XbmPixel(const uint8_t *bitmap, uint16_t width, uint16_t x,
                            uint16_t y) {
  return (LAYOUT_BYTE(bitmap + y * LayoutRowBytes(width) + x / 8u) &
          (1 << (x & 7))) != 0;
}

static inline bool PagesPixel(const uint8_t *bitmap, uint16_t width, uint16_t x,
                              uint16_t y) {
  return (LAYOUT_BYTE(bitmap + (size_t)(y / 8u) * width + x) &
          (1 << (y & 7))) != 0;
}

#endif /* PIXTRATE_TESTS_FIRMWARE_LAYOUT_PIXELS_H_ */

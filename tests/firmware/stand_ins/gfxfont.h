// SPDX-License-Identifier: MIT
// Stand-in for Adafruit GFX's font structures, written from the library's
// documented interface: a glyph's place in the bitmaps, its size, how far
// the cursor moves and its offset from the cursor, which lies on the
// baseline.
#ifndef PIXTRATE_STAND_IN_GFXFONT_H_
#define PIXTRATE_STAND_IN_GFXFONT_H_

#include <stdint.h>

typedef struct {
  uint16_t bitmapOffset;
  uint8_t width;
  uint8_t height;
  uint8_t xAdvance;
  int8_t xOffset;
  int8_t yOffset;
} GFXglyph;

typedef struct {
  uint8_t *bitmap;
  GFXglyph *glyph;
  uint16_t first;
  uint16_t last;
  uint8_t yAdvance;
} GFXfont;

#endif  // PIXTRATE_STAND_IN_GFXFONT_H_

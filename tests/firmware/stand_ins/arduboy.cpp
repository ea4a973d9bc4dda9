// SPDX-License-Identifier: MIT
// The stand-in Arduboy2. drawOverwrite finds each pixel's byte and bit as
// the library documents its sprite format (layout_pixels.h).
#include <Arduboy2.h>

#include "layout_pixels.h"
#include "screen.h"

uint8_t Arduboy2Base::sBuffer[(HEIGHT * WIDTH) / 8];

void Arduboy2Base::clear(void) { memset(sBuffer, 0, sizeof sBuffer); }

void Arduboy2Base::display(void) { PrintScreen(sBuffer, WIDTH, HEIGHT); }

void Sprites::drawOverwrite(int16_t x, int16_t y, const uint8_t *bitmap,
                            uint8_t frame) {
  const uint8_t w = pgm_read_byte(bitmap);
  const uint8_t h = pgm_read_byte(bitmap + 1);
  const uint8_t *pages = bitmap + 2 + frame * w * ((h + 7) / 8);
  for (uint8_t j = 0; j < h; ++j) {
    for (uint8_t i = 0; i < w; ++i) {
      SetScreenPixel(Arduboy2Base::sBuffer, WIDTH, HEIGHT,
                     static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                     PagesPixel(pages, w, i, j));
    }
  }
}

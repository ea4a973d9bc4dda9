// SPDX-License-Identifier: MIT
// The stand-in Adafruit GFX's text in GFX fonts, from the library's
// documented rules: glyph bits most significant first, running on across
// the glyph's rows, each glyph starting on a byte; every structure read from
// program memory.
#include <Adafruit_GFX.h>

void Adafruit_GFX::setFont(const GFXfont *f) {
  if (f != nullptr && gfxFont == nullptr) cursor_y += 6;
  if (f == nullptr && gfxFont != nullptr) cursor_y -= 6;
  gfxFont = f;
}

size_t Adafruit_GFX::write(uint8_t c) {
  if (gfxFont == nullptr) return 1;  // the built-in font is not stood in for
  const uint16_t first = pgm_read_word(&gfxFont->first);
  const uint16_t last = pgm_read_word(&gfxFont->last);
  const uint8_t y_advance = pgm_read_byte(&gfxFont->yAdvance);
  if (c == '\n') {
    cursor_x = 0;
    cursor_y += y_advance;
    return 1;
  }
  if (c == '\r' || c < first || c > last) return 1;
  const GFXglyph *glyphs =
      reinterpret_cast<const GFXglyph *>(pgm_read_ptr(&gfxFont->glyph));
  const GFXglyph *glyph = glyphs + (c - first);
  const uint8_t w = pgm_read_byte(&glyph->width);
  const uint8_t h = pgm_read_byte(&glyph->height);
  const int8_t xo = static_cast<int8_t>(pgm_read_byte(&glyph->xOffset));
  const int8_t yo = static_cast<int8_t>(pgm_read_byte(&glyph->yOffset));
  if (w > 0 && h > 0) {
    if (wrap && cursor_x + xo + w > _width) {
      cursor_x = 0;
      cursor_y += y_advance;
    }
    const uint8_t *bitmap =
        reinterpret_cast<const uint8_t *>(pgm_read_ptr(&gfxFont->bitmap));
    uint16_t offset = pgm_read_word(&glyph->bitmapOffset);
    uint8_t bits = 0;
    uint16_t bit = 0;
    for (uint8_t yy = 0; yy < h; ++yy) {
      for (uint8_t xx = 0; xx < w; ++xx, ++bit) {
        if ((bit & 7) == 0) bits = pgm_read_byte(&bitmap[offset++]);
        if (bits & 0x80) {
          drawPixel(static_cast<int16_t>(cursor_x + xo + xx),
                    static_cast<int16_t>(cursor_y + yo + yy), textcolor);
        }
        bits = static_cast<uint8_t>(bits << 1);
      }
    }
  }
  cursor_x += pgm_read_byte(&glyph->xAdvance);
  return 1;
}

size_t Adafruit_GFX::print(const char *text) {
  size_t n = 0;
  while (*text != '\0') n += write(static_cast<uint8_t>(*text++));
  return n;
}

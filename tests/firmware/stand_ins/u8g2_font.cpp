// SPDX-License-Identifier: MIT
// The stand-in u8g2's fonts, read as the library's font format describes
// them: a 23-byte header; glyphs up to 255 walked from the offset of 'A' or
// 'a', glyphs past it from the entry of the lookup table whose last code
// reaches theirs; each glyph's fields and run-length encoded pixels read
// bit by bit, least significant bit first. Each glyph is drawn where its
// fields place it against the pen, its paper painted too unless the font
// mode is transparent.
#include <U8g2lib.h>

namespace {

const uint8_t kHeaderBytes = 23;

uint8_t FontByte(const uint8_t *at) { return pgm_read_byte(at); }
uint16_t FontWord(const uint8_t *at) {
  return (uint16_t)(FontByte(at) << 8 | FontByte(at + 1));
}

// Where the fields of `code`'s glyph start, or null.
const uint8_t *FindGlyph(const uint8_t *font, uint16_t code) {
  const uint8_t *at = font + kHeaderBytes;
  if (code <= 0xFF) {
    if (code >= 'a') {
      at += FontWord(font + 19);
    } else if (code >= 'A') {
      at += FontWord(font + 17);
    }
    for (; FontByte(at + 1) != 0; at += FontByte(at + 1)) {
      if (FontByte(at) == code) return at + 2;
    }
    return 0;
  }
  at += FontWord(font + 21);
  const uint8_t *table = at;
  uint16_t last;
  do {
    at += FontWord(table);
    last = FontWord(table + 2);
    table += 4;
  } while (last < code);
  for (uint16_t found; (found = FontWord(at)) != 0; at += FontByte(at + 2)) {
    if (found == code) return at + 3;
  }
  return 0;
}

class BitReader {
 public:
  explicit BitReader(const uint8_t *at) : at_(at), bit_(0) {}
  uint8_t Unsigned(uint8_t count) {
    uint8_t value = 0;
    for (uint8_t i = 0; i < count; ++i) {
      if ((FontByte(at_) >> bit_) & 1) value |= (uint8_t)(1 << i);
      if (++bit_ == 8) {
        bit_ = 0;
        ++at_;
      }
    }
    return value;
  }
  int8_t Signed(uint8_t count) {
    return (int8_t)(Unsigned(count) - (1 << (count - 1)));
  }

 private:
  const uint8_t *at_;
  uint8_t bit_;
};

}  // namespace

int8_t U8G2::BaselineBelowY(void) {
  const int8_t ascent = (int8_t)FontByte(font + 13);
  const int8_t descent = (int8_t)FontByte(font + 14);
  switch (font_position) {
    case kTop:
      return (int8_t)(ascent + 1);
    case kCenter:
      return (int8_t)((ascent - descent) / 2 + descent);
    case kBottom:
      return descent;
    default:
      return 0;
  }
}

void U8G2::DrawFontPixel(int16_t x, int16_t y, bool ink) {
  if (!ink && font_transparent) return;
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  const uint8_t color = draw_color;
  draw_color = ink ? color : (uint8_t)(color == 0);
  drawPixel((u8g2_uint_t)x, (u8g2_uint_t)y);
  draw_color = color;
}

// Draws the glyph with the pen at (x, y) on the baseline; returns its
// advance, 0 for a code the font lacks.
int8_t U8G2::DrawGlyph(int16_t x, int16_t y, uint16_t code) {
  const uint8_t *at = FindGlyph(font, code);
  if (at == 0) return 0;
  BitReader bits(at);
  const uint8_t width = bits.Unsigned(FontByte(font + 4));
  const uint8_t height = bits.Unsigned(FontByte(font + 5));
  const int8_t x_offset = bits.Signed(FontByte(font + 6));
  const int8_t y_offset = bits.Signed(FontByte(font + 7));
  const int8_t advance = bits.Signed(FontByte(font + 8));
  if (width == 0) return advance;
  const int16_t left = x + x_offset;
  const int16_t top = y - (height + y_offset);
  const uint16_t pixels = (uint16_t)width * height;
  uint16_t position = 0;
  while (position < pixels) {
    const uint8_t zeros = bits.Unsigned(FontByte(font + 2));
    const uint8_t ones = bits.Unsigned(FontByte(font + 3));
    do {
      for (uint8_t i = 0; i < zeros + ones; ++i, ++position) {
        DrawFontPixel(left + position % width, top + position / width,
                      i >= zeros);
      }
    } while (bits.Unsigned(1) != 0);
  }
  return advance;
}

u8g2_uint_t U8G2::drawUTF8(u8g2_uint_t x, u8g2_uint_t y, const char *text) {
  const int16_t baseline = y + BaselineBelowY();
  int16_t pen = x;
  const uint8_t *s = (const uint8_t *)text;
  while (*s != 0) {
    uint16_t code = *s++;
    if (code >= 0xE0) {
      code = (uint16_t)((code & 0x0F) << 12);
      code |= (uint16_t)((*s++ & 0x3F) << 6);
      code |= *s++ & 0x3F;
    } else if (code >= 0xC0) {
      code = (uint16_t)((code & 0x1F) << 6 | (*s++ & 0x3F));
    }
    pen += DrawGlyph(pen, baseline, code);
  }
  return (u8g2_uint_t)(pen - x);
}

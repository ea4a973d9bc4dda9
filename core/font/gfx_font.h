// SPDX-License-Identifier: MIT
// The font layout of the Adafruit GFX library: a GFXfont and its two
// arrays, as the library's own converter computes every entry, so that
// setFont() and print() draw our fonts exactly as they draw the stock ones.
#ifndef PIXTRATE_CORE_FONT_GFX_FONT_H_
#define PIXTRATE_CORE_FONT_GFX_FONT_H_

#include <string>
#include <string_view>

#include "core/code/code_text.h"
#include "core/font/glyph_set.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The library reads a character as one byte.
inline constexpr char32_t kMaxGfxCode = 0xFF;

// One entry of NAMEGlyphs, as the library's GFXglyph holds it.
struct GfxGlyphEntry {
  int bitmap_offset = 0;  // uint16_t
  int width = 0;          // uint8_t
  int height = 0;         // uint8_t
  int x_advance = 0;      // uint8_t
  int x_offset = 0;       // int8_t
  int y_offset = 0;       // int8_t: 1 - top, the library's baseline rule
};

// The font's entries and bitmap bytes, before they are written. A code of
// first..last that `glyphs` lacks gets an empty entry: nothing drawn, the
// pen left where it is.
struct GfxFont {
  char32_t first = 0;
  char32_t last = 0;
  int y_advance = 0;                   // uint8_t
  std::vector<GfxGlyphEntry> entries;  // last - first + 1
  std::vector<uint8_t> bitmaps;

  // Why the font does not fit the library's fields (a glyph's width,
  // height or advance past 255, an offset outside -128..127, bitmaps past
  // 65 535 bytes, a line height past 255), or empty. Names the glyph and
  // the field, since the library would wrap the value silently.
  std::string Problem() const;
};

// Requires glyphs.levels == 2 and first <= last <= kMaxGfxCode.
GfxFont MakeGfxFont(const GlyphSet& glyphs, char32_t first, char32_t last);

// NAMEBitmaps, NAMEGlyphs and NAME, in the storage given (PROGMEM, as the
// library's own fonts, or plain const). Check Problem() first.
void WriteGfxFont(const GfxFont& font, std::string_view name, Storage storage,
                  CodeTextWriter& out);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_GFX_FONT_H_

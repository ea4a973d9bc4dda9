// SPDX-License-Identifier: MIT
#include "core/font/gfx_font.h"

#include <cstdio>

#include "core/font/char_list.h"

namespace pixtrate {
namespace {

// Bits most significant first, running on across a glyph's rows; each
// glyph starts on a byte.
void AppendGlyphBits(const Glyph& glyph, std::vector<uint8_t>& bytes) {
  // Counts pixels over the whole glyph, not per row: a 5 x 7 glyph has 35 bits and takes 5 bytes,
  // the last 5 bits staying 0.
  int bit = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x, ++bit) {
      // Runs at the first pixel as well, so back() has a byte to work on. A glyph without pixels
      // adds none.
      if ((bit & 7) == 0) bytes.push_back(0);
      if (glyph.At(x, y) != 0)
        bytes.back() |= static_cast<uint8_t>(0x80 >> (bit & 7));
    }
  }
}

// One field of an entry with the inclusive bounds of its library type. The member pointer lets
// Problem() check all of them in one loop.
struct FieldRange {
  const char* name;
  int GfxGlyphEntry::*field;
  int min;
  int max;
};
// bitmap_offset is not listed, because Problem() bounds it through the size of the bitmaps.
constexpr FieldRange kFieldRanges[] = {
    {"width", &GfxGlyphEntry::width, 0, 255},
    {"height", &GfxGlyphEntry::height, 0, 255},
    {"xAdvance", &GfxGlyphEntry::x_advance, 0, 255},
    {"xOffset", &GfxGlyphEntry::x_offset, -128, 127},
    {"yOffset", &GfxGlyphEntry::y_offset, -128, 127},
};

// The last entry gets a blank in place of its comma, which keeps the names after it in one column.
std::string GlyphLine(const GfxGlyphEntry& e, char32_t code, bool last) {
  char line[96];
  std::snprintf(line, sizeof line, "  { %5d, %3d, %3d, %3d, %4d, %4d }%s  // ",
                e.bitmap_offset, e.width, e.height, e.x_advance, e.x_offset,
                e.y_offset, last ? " " : ",");
  return line + CharName(code) + "\r\n";
}

}  // namespace

GfxFont MakeGfxFont(const GlyphSet& glyphs, char32_t first, char32_t last) {
  GfxFont font;
  font.first = first;
  font.last = last;
  // Every code gets an entry, found or not, so that an entry's index is its code minus `first`. As
  // first <= last there is at least one, which front() below relies on.
  for (char32_t code = first; code <= last; ++code) {
    GfxGlyphEntry entry;
    // Taken before the bits are appended, so it points at the glyph's own first byte. A code the
    // font lacks adds no bytes and shares its offset with the next entry.
    entry.bitmap_offset = static_cast<int>(font.bitmaps.size());
    if (const Glyph* glyph = glyphs.Find(code)) {
      entry.width = glyph->width;
      entry.height = glyph->height;
      entry.x_advance = glyph->advance;
      entry.x_offset = glyph->left;
      // The offset counts downwards while `top` counts upwards from the baseline row: a top of 7
      // gives -6.
      entry.y_offset = 1 - glyph->top;
      AppendGlyphBits(*glyph, font.bitmaps);
    }
    font.entries.push_back(entry);
  }
  // A font that gives no line height is taken to be of fixed height: the
  // first glyph's.
  font.y_advance = glyphs.line_height != 0 ? glyphs.line_height
                                           : font.entries.front().height;
  return font;
}

// Reports the first misfit only: glyph fields in code order, then the bitmap size, then the line
// height.
std::string GfxFont::Problem() const {
  for (size_t i = 0; i < entries.size(); ++i) {
    const char32_t code = first + static_cast<char32_t>(i);
    for (const FieldRange& range : kFieldRanges) {
      const int value = entries[i].*range.field;
      if (value < range.min || value > range.max) {
        return "glyph " + CharName(code) + " needs " + range.name + " " +
               std::to_string(value) + ", and a GFX font holds " +
               std::to_string(range.min) + " to " + std::to_string(range.max);
      }
    }
  }
  // No offset exceeds the total size, so bounding the total makes every offset fit its 16 bits.
  if (bitmaps.size() > 65535) {
    return "the bitmaps take " + std::to_string(bitmaps.size()) +
           " bytes, and a GFX font's offsets reach 65535: fewer characters "
           "or a smaller size";
  }
  if (y_advance < 0 || y_advance > 255) {
    return "the line height yAdvance is " + std::to_string(y_advance) +
           ", and a GFX font holds 0 to 255";
  }
  return {};
}

void WriteGfxFont(const GfxFont& font, std::string_view name, Storage storage,
                  CodeTextWriter& out) {
  const std::string_view progmem =
      storage == Storage::kProgmem ? " PROGMEM" : "";
  const std::string id(name);
  // An array needs an entry: a font of blanks alone still gets one byte.
  const std::vector<uint8_t> none(1, 0);
  const std::vector<uint8_t>& bitmaps =
      font.bitmaps.empty() ? none : font.bitmaps;
  // The two arrays come before the GFXfont, whose initialiser names them.
  out.Array("const uint8_t", id + "Bitmaps", bitmaps, 8, 0, progmem);
  out.Put("\r\nconst GFXglyph " + id + "Glyphs[]" + std::string(progmem) +
          " = {\r\n");
  for (size_t i = 0; i < font.entries.size(); ++i) {
    out.Put(GlyphLine(font.entries[i], font.first + static_cast<char32_t>(i),
                      i + 1 == font.entries.size()));
  }
  char range[64];
  // Ends with the brace that closes the GFXfont, for instance "0x20, 0x7E, 8 };", and so has to be
  // the last piece put out.
  std::snprintf(range, sizeof range, "  0x%02X, 0x%02X, %d };\r\n",
                static_cast<unsigned>(font.first),
                static_cast<unsigned>(font.last), font.y_advance);
  // The first brace here closes the glyph array left open above the loop.
  out.Put("};\r\n\r\nconst GFXfont " + id + std::string(progmem) +
          " = {\r\n  (uint8_t *)" + id + "Bitmaps,\r\n  (GFXglyph *)" + id +
          "Glyphs,\r\n" + range);
}

}  // namespace pixtrate

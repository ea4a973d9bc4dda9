// SPDX-License-Identifier: MIT
#include "core/font/char_list.h"
#include "core/font/font_readers.h"
#include "core/font/pixtrate_font.h"

namespace pixtrate {
namespace {

// Low byte first, as the writer's PutWord stores it; at + 1 must lie within b.
size_t Word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | size_t{b[at + 1]} << 8;
}

// The codes of the ranges, when the header and the ranges agree as the
// writer makes them: a depth of 1, 2, 4 or 8, at least one glyph, ranges
// ascending and apart whose counts add up to the glyph count, and room for
// the glyph table. nullopt for any other array.
std::optional<std::vector<char32_t>> CodesOf(const std::vector<uint8_t>& b) {
  if (b.size() < kPixtrateFontHeaderBytes) return std::nullopt;
  const int depth = b[0];
  const size_t ranges = Word(b, 2), glyphs = Word(b, 4);
  // Past this check the range table and the glyph table lie within b, so the reads of both need no
  // further check. The counts are 16-bit, so the sum can't overflow.
  if ((depth != 1 && depth != 2 && depth != 4 && depth != 8) || glyphs == 0 ||
      ranges == 0 || ranges > glyphs ||
      kPixtrateFontHeaderBytes + kPixtrateFontRangeBytes * ranges +
              kPixtrateFontGlyphBytes * glyphs >
          b.size()) {
    return std::nullopt;
  }
  std::vector<char32_t> codes;
  size_t next = 0;  // the least code the next range may start at
  for (size_t r = 0; r < ranges; ++r) {
    const size_t at = kPixtrateFontHeaderBytes + kPixtrateFontRangeBytes * r;
    const size_t first =
        b[at] | size_t{b[at + 1]} << 8 | size_t{b[at + 2]} << 16;
    const size_t count = Word(b, at + 3);
    // Refusing before the codes are added keeps the list from outgrowing the header's glyph count,
    // whatever count a range claims.
    if (count == 0 || first < next || codes.size() + count > glyphs) {
      return std::nullopt;
    }
    for (size_t c = 0; c < count; ++c) {
      codes.push_back(static_cast<char32_t>(first + c));
    }
    // The + 1 demands a gap, since the writer joins neighbouring runs: after 32 to 34 the next
    // range may start at 32 + 3 + 1 = 36, and one at 35 is refused.
    next = first + count + 1;
  }
  if (codes.size() != glyphs) return std::nullopt;
  return codes;
}

// Glyph `g`'s entry and levels; why not when its pixels reach past the
// array.
std::string ReadGlyph(const std::vector<uint8_t>& b, size_t entry,
                      size_t bitmaps, Glyph& glyph) {
  const int depth = b[0];
  const size_t offset = Word(b, entry);
  glyph.width = b[entry + 2];
  glyph.height = b[entry + 3];
  glyph.left = static_cast<int8_t>(b[entry + 4]);
  glyph.top = static_cast<int8_t>(b[entry + 5]);
  glyph.advance = b[entry + 6];
  const size_t count = static_cast<size_t>(glyph.width) * glyph.height;
  // 5 by 7 pixels at depth 2 are 70 bits, so 9 bytes. A glyph without pixels may carry any offset,
  // as nothing is read for it.
  const size_t bytes = (count * static_cast<size_t>(depth) + 7) / 8;
  if (count > 0 && bitmaps + offset + bytes > b.size()) {
    return "glyph " + CharName(glyph.code) + " reads its pixels from byte " +
           std::to_string(offset) + " of the bitmaps, " +
           std::to_string(bytes) + " bytes, past the array's end (" +
           std::to_string(b.size() - bitmaps) + " bytes of bitmaps)";
  }
  glyph.pixels.resize(count);
  const unsigned mask = (1u << depth) - 1;
  for (size_t n = 0; n < count; ++n) {
    const size_t bit = n * static_cast<size_t>(depth);
    // Undoes AppendGlyphLevels: at depth 2, level 5 starts at bit 10, so byte 1 moves down by 8 -
    // 2 - 2 = 4, and the mask drops the level stored above it.
    glyph.pixels[n] = static_cast<uint8_t>(
        b[bitmaps + offset + bit / 8] >> (8 - depth - bit % 8) & mask);
  }
  return {};
}

}  // namespace

// nullopt with problem untouched means that there is no usable array or that it is no pixtrate
// font; problem is set just when the header and ranges fit but a glyph's pixels run past the end.
std::optional<FontFound> ReadPixtrateFont(const CodeFile& file,
                                          std::string_view name,
                                          std::string* problem) {
  const FoundArray* array = nullptr;
  if (name.empty()) {
    if (!file.arrays.empty()) array = &file.arrays.front();
  } else {
    array = file.Find(name);
  }
  if (array == nullptr || !array->problem.empty()) return std::nullopt;
  std::vector<uint8_t> b;
  for (const uint16_t entry : array->entries) {
    if (entry > 0xFF) return std::nullopt;
    b.push_back(static_cast<uint8_t>(entry));
  }
  // CodesOf has to pass before anything else reads b, as the code below relies on its checks of
  // the size, the depth and the counts.
  const std::optional<std::vector<char32_t>> codes = CodesOf(b);
  if (!codes) return std::nullopt;
  FontFound font;
  font.name = array->name;
  font.glyphs.levels = 1 << b[0];
  font.glyphs.line_height = b[1];
  // With 2 ranges the glyph table starts at 6 + 5 * 2 = 16; the bitmaps follow its last entry.
  const size_t table =
      kPixtrateFontHeaderBytes + kPixtrateFontRangeBytes * Word(b, 2);
  const size_t bitmaps = table + kPixtrateFontGlyphBytes * codes->size();
  for (size_t g = 0; g < codes->size(); ++g) {
    Glyph glyph;
    glyph.code = (*codes)[g];
    if (std::string why =
            ReadGlyph(b, table + kPixtrateFontGlyphBytes * g, bitmaps, glyph);
        !why.empty()) {
      *problem = "the pixtrate font " + font.name + ": " + why;
      return std::nullopt;
    }
    font.glyphs.glyphs.push_back(std::move(glyph));
  }
  return font;
}

}  // namespace pixtrate

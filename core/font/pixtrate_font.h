// SPDX-License-Identifier: MIT
// Pixtrate's own font layout: one byte array of a header, the runs of codes
// the font holds, one fixed-size entry a glyph and the glyphs' pixels at the
// format's depth, drawn by pixtrate_draw_text (firmware/pixtrate_image.h).
// docs/font-format.md describes every byte and why it is so.
#ifndef PIXTRATE_CORE_FONT_PIXTRATE_FONT_H_
#define PIXTRATE_CORE_FONT_PIXTRATE_FONT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/code/code_text.h"
#include "core/font/glyph_set.h"
#include "core/options/output_options.h"

namespace pixtrate {

inline constexpr int kPixtrateFontHeaderBytes = 6;
inline constexpr int kPixtrateFontRangeBytes = 5;
inline constexpr int kPixtrateFontGlyphBytes = 7;

// A run of consecutive codes that the font holds.
struct PixtrateFontRange {
  char32_t first = 0;
  int count = 0;
};

// The font's four parts as bytes, and what the code's comments name.
struct PixtrateFont {
  std::vector<uint8_t> header;
  std::vector<PixtrateFontRange> ranges;
  std::vector<uint8_t> range_bytes;
  std::vector<char32_t> codes;  // the code of each glyph entry
  std::vector<uint8_t> glyph_bytes;
  std::vector<uint8_t> bitmaps;

  // The whole array.
  std::vector<uint8_t> Bytes() const;
};

// The font of `glyphs` (levels 2, 4, 16 or 256), or empty with why it does
// not fit the layout's fields (naming the glyph and the field) in
// `problem`.
PixtrateFont MakePixtrateFont(const GlyphSet& glyphs, std::string* problem);

// const uint8_t NAME[] in the storage given, each part commented.
void WritePixtrateFont(const PixtrateFont& font, std::string_view name,
                       Storage storage, CodeTextWriter& out);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_PIXTRATE_FONT_H_

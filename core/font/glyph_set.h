// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_FONT_GLYPH_SET_H_
#define PIXTRATE_CORE_FONT_GLYPH_SET_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixtrate {

// One character as a font draws it at one size: a bitmap of levels and its
// place against the pen. Distances are whole pixels, measured as fonts do,
// with y growing upwards from the baseline.
struct Glyph {
  char32_t code = 0;
  int width = 0;
  int height = 0;
  int left = 0;     // from the pen to the bitmap's left column
  int top = 0;      // from the baseline up to the bitmap's top row
  int advance = 0;  // how far the pen moves after the glyph
  // width * height levels, top row first: 0 is paper, levels - 1 full ink.
  std::vector<uint8_t> pixels;

  uint8_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                  static_cast<size_t>(x)];
  }
};

// The glyphs of one font at one size, as the layouts take them.
struct GlyphSet {
  int levels = 2;  // 2 for mono, 4, 16 or 256 for grey
  // The size's distance from one baseline to the next; 0 when the font
  // gives none.
  int line_height = 0;
  // Ascending codes, each once. A code that was asked for and that the font
  // lacks is in `missing`, not here.
  std::vector<Glyph> glyphs;
  std::vector<char32_t> missing;

  // The glyph of `code`, or null.
  const Glyph* Find(char32_t code) const;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_GLYPH_SET_H_

// SPDX-License-Identifier: MIT
// Glyphs for the font tests, drawn as rows of text.
#ifndef PIXTRATE_TESTS_CORE_GLYPH_ROWS_H_
#define PIXTRATE_TESTS_CORE_GLYPH_ROWS_H_

#include <string>
#include <vector>

#include "core/font/glyph_set.h"

namespace pixtrate {

// A glyph whose pixels are given as rows of '#' (ink) and '.' (paper).
inline Glyph GlyphOf(char32_t code, std::vector<std::string> rows, int left,
                     int top, int advance) {
  Glyph glyph;
  glyph.code = code;
  glyph.height = static_cast<int>(rows.size());
  glyph.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  glyph.left = left;
  glyph.top = top;
  glyph.advance = advance;
  for (const std::string& row : rows) {
    for (const char c : row) glyph.pixels.push_back(c == '#' ? 1 : 0);
  }
  return glyph;
}

}  // namespace pixtrate

#endif  // PIXTRATE_TESTS_CORE_GLYPH_ROWS_H_

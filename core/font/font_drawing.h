// SPDX-License-Identifier: MIT
// Glyphs read back from a font's code, drawn as its layout places them:
// the pen moves right by each glyph's advance, and a glyph's pixel (gx, gy)
// lies `left + gx` right of the pen and `top - gy` rows above the glyph's
// baseline row, as the GFX library places it (u8g2's boxes, trimmed to
// their ink, hold the same distances). The first line is placed as far
// down as the font's tallest ink reaches above its baseline (its ascent),
// so that ink touches the picture's first row.
#ifndef PIXTRATE_CORE_FONT_FONT_DRAWING_H_
#define PIXTRATE_CORE_FONT_FONT_DRAWING_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/font/glyph_set.h"

namespace pixtrate {

// The most pixels a drawing may have.
inline constexpr uint64_t kMaxFontDrawingPixels = uint64_t{1} << 28;
// The glyphs of a row of the sheet.
inline constexpr int kSheetColumns = 16;

// A grey picture, top row first: 255 paper, 0 full ink, the levels
// between as greys.
struct FontDrawing {
  int width = 1;
  int height = 1;
  std::vector<uint8_t> grey = std::vector<uint8_t>(1, 255);
};

// Every glyph in code order, kSheetColumns a row, each in a cell as wide
// as the widest advance and as tall as the line height (or the font's
// ink, when that reaches further), clipped to its cell. False with why
// when the sheet would pass kMaxFontDrawingPixels.
bool DrawFontSheet(const GlyphSet& font, FontDrawing* out,
                   std::string* problem);

// `text` on one line per '\n', each line_height below the one before, the
// pen starting each at x = 0; codes the font lacks draw nothing and leave
// the pen. The picture reaches as far as the ink does (to the left of 0
// too, where a glyph reaches there) and is at least 1 x 1.
bool DrawFontText(const GlyphSet& font, std::u32string_view text,
                  FontDrawing* out, std::string* problem);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_FONT_DRAWING_H_

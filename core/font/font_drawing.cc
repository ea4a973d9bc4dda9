// SPDX-License-Identifier: MIT
#include "core/font/font_drawing.h"

#include <algorithm>
#include <limits>

namespace pixtrate {
namespace {

// The rows of a glyph's ink: first and one past the last; {0, 0} for none.
std::pair<int, int> InkRows(const Glyph& glyph) {
  // Starting at the height lets the first inked row lower it. Ink in rows 2 to 5 gives {2, 6}.
  int first = glyph.height, end = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.At(x, y) == 0) continue;
      first = std::min(first, y);
      end = y + 1;
    }
  }
  return end == 0 ? std::pair{0, 0} : std::pair{first, end};
}

// How far the font's tallest ink reaches above the baseline row's top.
int Ascent(const GlyphSet& font) {
  // The lowest int marks "no ink seen", since 0 or a negative number can be a real ascent when all
  // the ink lies low.
  int ascent = std::numeric_limits<int>::min();
  for (const Glyph& glyph : font.glyphs) {
    const auto [first, end] = InkRows(glyph);
    if (end > 0) ascent = std::max(ascent, glyph.top - first);
  }
  return ascent == std::numeric_limits<int>::min() ? 0 : ascent;
}

// Level 0 becomes 255 and the top level 0, with top / 2 added to round to the nearest. With 4
// levels, level 1 is (255 + 1) / 3 = 85 and so grey 170. `levels` must be at least 2, since top is
// the divisor.
uint8_t GreyOf(int level, int levels) {
  const int top = levels - 1;
  return static_cast<uint8_t>(255 - (level * 255 + top / 2) / top);
}

// A glyph placed with its pen at (pen, line_top + ascent): calls `put` for
// each pixel of ink with its place and level.
template <typename Put>
void Place(const Glyph& glyph, int64_t pen, int64_t line_top, int ascent,
           Put put) {
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const uint8_t level = glyph.At(x, y);
      if (level == 0) continue;
      put(pen + glyph.left + x, line_top + ascent - glyph.top + y, level);
    }
  }
}

bool Allocate(int64_t width, int64_t height, FontDrawing* out,
              std::string* problem) {
  // The callers pass sides of at least 1, so a product within the limit also means that each side
  // fits the int it is stored in.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) >
      kMaxFontDrawingPixels) {
    *problem = "the drawing would be " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than " +
               std::to_string(kMaxFontDrawingPixels);
    return false;
  }
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  // All paper at first: the drawing only darkens pixels, by taking the minimum.
  out->grey.assign(static_cast<size_t>(width * height), 255);
  return true;
}

}  // namespace

bool DrawFontSheet(const GlyphSet& font, FontDrawing* out,
                   std::string* problem) {
  *out = FontDrawing();
  const int64_t count = static_cast<int64_t>(font.glyphs.size());
  // A font without glyphs is no failure; the picture stays the default single pixel of paper.
  if (count == 0) return true;
  const int ascent = Ascent(font);
  int64_t cell_width = 1, cell_height = std::max(1, font.line_height);
  for (const Glyph& glyph : font.glyphs) {
    cell_width = std::max<int64_t>(cell_width, glyph.advance);
    const auto [first, end] = InkRows(glyph);
    // The sum is the row just past the glyph's ink, counted from the top of the cell. With ascent
    // 6, top 2 and end 5 it is 9, so a line height of 8 grows to 9.
    if (end > 0)
      cell_height = std::max<int64_t>(cell_height, ascent - glyph.top + end);
  }
  // A sheet of fewer than 16 glyphs is only as wide as they need; 20 glyphs take 16 columns and,
  // rounded up, 2 rows.
  const int64_t columns = std::min<int64_t>(count, kSheetColumns);
  const int64_t rows = (count + kSheetColumns - 1) / kSheetColumns;
  if (!Allocate(columns * cell_width, rows * cell_height, out, problem)) {
    return false;
  }
  for (int64_t i = 0; i < count; ++i) {
    const int64_t left = i % kSheetColumns * cell_width;
    const int64_t top = i / kSheetColumns * cell_height;
    Place(font.glyphs[static_cast<size_t>(i)], left, top, ascent,
          [&](int64_t x, int64_t y, uint8_t level) {
            // A glyph may reach left of its pen or past its advance. Cutting it at the cell keeps
            // it out of its neighbours and keeps the index inside the picture.
            if (x < left || x >= left + cell_width || y < top ||
                y >= top + cell_height) {
              return;
            }
            uint8_t& pixel = out->grey[static_cast<size_t>(y * out->width + x)];
            pixel = std::min(pixel, GreyOf(level, font.levels));
          });
  }
  return true;
}

bool DrawFontText(const GlyphSet& font, std::u32string_view text,
                  FontDrawing* out, std::string* problem) {
  *out = FontDrawing();
  const int ascent = Ascent(font);
  // Twice over the text: once for the extent of the ink, once to draw.
  const auto walk = [&](auto put) {
    int64_t pen = 0, line_top = 0;
    for (const char32_t code : text) {
      if (code == U'\n') {
        pen = 0;
        line_top += font.line_height;
        continue;
      }
      const Glyph* glyph = font.Find(code);
      if (glyph == nullptr) continue;
      Place(*glyph, pen, line_top, ascent, put);
      pen += glyph->advance;
    }
  };
  // The extent starts at the origin and can only grow, so ink that begins at x = 3 keeps three
  // blank columns to its left. x1 and y1 are one past the last ink.
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  walk([&](int64_t x, int64_t y, uint8_t) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
  });
  if (!Allocate(std::max<int64_t>(1, x1 - x0), std::max<int64_t>(1, y1 - y0),
                out, problem)) {
    return false;
  }
  walk([&](int64_t x, int64_t y, uint8_t level) {
    // Subtracting x0 and y0 moves the extent to the picture's corner: with x0 = -2, ink at x = -2
    // lands in column 0.
    uint8_t& pixel =
        out->grey[static_cast<size_t>((y - y0) * out->width + (x - x0))];
    // Where the ink of two glyphs overlaps, the darker pixel stays, whatever the drawing order.
    pixel = std::min(pixel, GreyOf(level, font.levels));
  });
  return true;
}

}  // namespace pixtrate

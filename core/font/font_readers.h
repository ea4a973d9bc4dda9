// SPDX-License-Identifier: MIT
// The font layouts read back from a code file, each the inverse of its
// writer: the glyphs as the layout holds them, every field and offset
// checked, since the code file may come from anywhere.
#ifndef PIXTRATE_CORE_FONT_FONT_READERS_H_
#define PIXTRATE_CORE_FONT_FONT_READERS_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/code/code_reader.h"
#include "core/font/glyph_set.h"

namespace pixtrate {

// A font read back: its name and its glyphs, with their levels and the
// layout's line height.
struct FontFound {
  std::string name;
  GlyphSet glyphs;
};

// Each reader looks for its layout's shape in `file` (the font named
// `name`, or the first one when `name` is empty): nullopt with `problem`
// empty when there is none, nullopt with why when there is one that cannot
// be read (naming the glyph or the field).
//
// gfx: a `const GFXfont NAME = { (uint8_t *)BITMAPS, (GFXglyph *)GLYPHS,
// first, last, yAdvance }` and its two arrays.
std::optional<FontFound> ReadGfxFont(const CodeFile& file,
                                     std::string_view name,
                                     std::string* problem);
// u8g2: a string of at least the 23-byte header whose header the format
// allows.
std::optional<FontFound> ReadU8g2Font(const CodeFile& file,
                                      std::string_view name,
                                      std::string* problem);
// pixtrate: a byte array whose header, ranges and glyph count agree (a
// picture's array never does by chance).
std::optional<FontFound> ReadPixtrateFont(const CodeFile& file,
                                          std::string_view name,
                                          std::string* problem);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_FONT_READERS_H_

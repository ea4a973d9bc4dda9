// SPDX-License-Identifier: MIT
// The font format of the u8g2 library: a 23-byte header, then each glyph
// with its box trimmed to its ink, its fields in bit widths the font
// chooses, and its pixels run-length encoded; codes past 255 follow behind
// a lookup table. u8g2_SetFont() and u8g2_DrawUTF8() draw these fonts as
// they draw the library's stock ones, in every font position.
#ifndef PIXTRATE_CORE_FONT_U8G2_FONT_H_
#define PIXTRATE_CORE_FONT_U8G2_FONT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/code/code_text.h"
#include "core/font/glyph_set.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The library reads a character as 16 bits and keeps 0xFFFE and 0xFFFF as
// its own markers while it walks a text.
inline constexpr char32_t kMaxU8g2Code = 0xFFFD;

// The glyphs whose heights the library places text by ('A' and '1' for
// the ascent, 'g' for the descent, '(' for both in its extended mode):
// measured in the font whether or not they were asked for, so that a font
// of digits is placed as the whole font is.
inline constexpr std::u32string_view kU8g2MeasuredCodes = U"(1Ag";

// How the run lengths were coded: the bit widths of a run of paper and of
// a run of ink, the pair that makes the font smallest.
struct U8g2RunBits {
  int zeros = 0;
  int ones = 0;
};

// The bytes of the font of `glyphs` (levels 2), its reference heights taken
// from `measured` where `glyphs` lacks a code. Empty, or why the glyphs do
// not fit the format (naming the glyph and the field), with `bytes` left
// empty.
std::string MakeU8g2Font(const GlyphSet& glyphs, const GlyphSet& measured,
                         std::vector<uint8_t>* bytes,
                         U8g2RunBits* run_bits = nullptr);

// `const uint8_t NAME[SIZE] U8G2_FONT_SECTION("NAME") = "...";` as the
// library's own fonts are written (a string, 32 bytes a line), or without
// the section for plain const storage.
void WriteU8g2Font(std::span<const uint8_t> bytes, std::string_view name,
                   Storage storage, CodeTextWriter& out);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_U8G2_FONT_H_

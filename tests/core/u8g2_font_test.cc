// SPDX-License-Identifier: MIT
// The u8g2 layout on glyphs made here: a small font worked out by hand from
// the format's description, the reference heights, the refusals and the
// string the font is written as. Fonts of real glyphs are read back and
// compared with FreeType's Python binding in tests/cli/u8g2_font_test.py.
// Run: ctest -R U8g2Font
#include "core/font/u8g2_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/glyph_rows.h"

namespace pixtrate {
namespace {

// Rows of pixels that follow no pattern (a linear congruential sequence),
// so that their runs seldom repeat.
std::vector<std::string> Scattered(int width, int height) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  unsigned state = 1;
  for (std::string& row : rows) {
    for (char& pixel : row) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) & 1) pixel = '#';
    }
  }
  return rows;
}

TEST(U8g2FontTest, EncodesASmallFontAsWorkedOutByHand) {
  GlyphSet set;
  // A blank row and column around 'A' are trimmed away; the blank space
  // keeps only its advance.
  set.glyphs = {GlyphOf(' ', {"...", "..."}, 0, 5, 2),
                GlyphOf('A', {"#..", ".#.", "..."}, 0, 2, 3),
                GlyphOf(0x416, {"#"}, 1, 1, 2)};
  std::vector<uint8_t> bytes;
  U8g2RunBits run_bits;
  ASSERT_EQ(MakeU8g2Font(set, GlyphSet(), &bytes, &run_bits), "");
  EXPECT_EQ(run_bits.zeros, 2);
  EXPECT_EQ(run_bits.ones, 2);
  // Fields: width 2 bits, height 2, x 2 (signed: 1 needs two), y 1,
  // advance 3. 'A' is 2 x 2 at (0, 0): w 10, h 10, x 0+2 -> 01, y 0+1 -> 1,
  // advance 3+4 -> 111; runs (0,1) -> 00 10, new pair 0, (2,1) -> 01 10,
  // end 0; least significant bit first: 0101 0111 | 1100 1000 | 1100.
  const std::vector<uint8_t> want = {
      3,    0,    2,    2,    2,    2,  2, 1, 3,  // count, mode, runs, fields
      2,    5,    0,    0,  // the box, up to where the space stands
      2,    0,    2,    0,  // ascents and descents: 'A' for all
      0,    4,    0,    9,    0,    11,  // 'A', 'a' (none: the end), past 255
      ' ',  4,    0x60, 0x03,            // w 0, h 0, x 0, y 0, advance 2
      'A',  5,    0xEA, 0x13, 0x03,      //
      0,    0,                           // the end of the codes up to 255
      0,    4,    0xFF, 0xFF,            // one lookup entry
      0x04, 0x16, 5,    0x75, 0x13,      // w 1, h 1, x 1, y 0, advance 2, (0,1)
      0,    0};
  EXPECT_EQ(bytes, want);
}

TEST(U8g2FontTest, TakesReferenceHeightsFromTheMeasuredGlyphsItLacks) {
  GlyphSet set;
  set.glyphs = {GlyphOf('0', {"#", "#", "#"}, 0, 3, 2)};
  GlyphSet measured;
  measured.glyphs = {GlyphOf('(', {"#", "#", "#", "#", "#"}, 0, 4, 2),
                     GlyphOf('1', {"#", "#", "#"}, 0, 3, 2),
                     GlyphOf('A', {"#", "#", "."}, 0, 4, 2),
                     GlyphOf('g', {"#", "#", "#"}, 0, 1, 2)};
  std::vector<uint8_t> bytes;
  ASSERT_EQ(MakeU8g2Font(set, measured, &bytes), "");
  // 'A' reaches 4 (its blank bottom row trimmed), 'g' goes down to -2,
  // '(' spans 4 to -1.
  EXPECT_EQ(std::vector<int>(bytes.begin() + 13, bytes.begin() + 17),
            (std::vector<int>{4, 0xFE, 4, 0xFF}));

  // Without 'A' the ascent is '1''s; without '(' its fields are those two.
  measured.glyphs = {measured.glyphs[1], measured.glyphs[3]};
  ASSERT_EQ(MakeU8g2Font(set, measured, &bytes), "");
  EXPECT_EQ(std::vector<int>(bytes.begin() + 13, bytes.begin() + 17),
            (std::vector<int>{3, 0xFE, 3, 0xFE}));
}

TEST(U8g2FontTest, RefusesWhatTheLibraryCannotReadNamingGlyphAndField) {
  struct Case {
    Glyph glyph;
    std::string words;  // empty: fits
  };
  const Case cases[] = {
      {GlyphOf('x', std::vector<std::string>(127, "#"), 0, 1, 8), ""},
      {GlyphOf('x', std::vector<std::string>(128, "#"), 0, 1, 8),
       "needs height 128"},
      {GlyphOf('x', {"#"}, 0, 1, 128), "needs advance 128"},
      {GlyphOf('x', {"#"}, 0, 1, -128), ""},
      {GlyphOf('x', {"#"}, -129, 1, 8), "needs x offset -129"},
      {GlyphOf('x', {"#"}, 0, 129, 8), "needs y offset 128"},
      {GlyphOf(0xFFFE, {"#"}, 0, 1, 8), "past the codes"},
      // Thousands of runs: past the glyph's size byte whatever their widths.
      {GlyphOf('x', Scattered(60, 60), 0, 1, 8), "takes"},
  };
  for (const Case& c : cases) {
    GlyphSet set;
    set.glyphs = {c.glyph};
    std::vector<uint8_t> bytes;
    const std::string problem = MakeU8g2Font(set, GlyphSet(), &bytes);
    if (c.words.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
      EXPECT_TRUE(bytes.empty());
    }
  }
}

TEST(U8g2FontTest, WritesTheBytesAsTheLibrarysFontStringsAre) {
  std::vector<uint8_t> bytes = {'"', '\\', '?', '7', 'a', 0x80, 0, 'b', 0};
  CodeTextWriter out;
  WriteU8g2Font(bytes, "tiny", Storage::kProgmem, out);
  // Digits and '?' escaped too: no escape runs on, no trigraph; the
  // string's terminator is the last 0.
  EXPECT_EQ(out.Take(),
            "const uint8_t tiny[9] U8G2_FONT_SECTION(\"tiny\") =\r\n"
            "  \"\\42\\134\\77\\67a\\200\\0b\";\r\n");

  bytes.assign(70, 'x');
  bytes.back() = 0;
  CodeTextWriter plain;
  WriteU8g2Font(bytes, "wide", Storage::kConst, plain);
  EXPECT_EQ(plain.Take(), "const uint8_t wide[70] =\r\n  \"" +
                              std::string(32, 'x') + "\"\r\n  \"" +
                              std::string(32, 'x') + "\"\r\n  \"" +
                              std::string(5, 'x') + "\";\r\n");
}

}  // namespace
}  // namespace pixtrate

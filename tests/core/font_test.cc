// SPDX-License-Identifier: MIT
// The characters a font is asked for, and the GFX and pixtrate layouts'
// entries and checks on glyphs made here. The glyphs FreeType draws are
// compared with FreeType's own Python binding in
// tests/cli/font_reference_test.py. Run: ctest -R Font
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/font/char_list.h"
#include "core/font/gfx_font.h"
#include "core/font/pixtrate_font.h"
#include "tests/core/glyph_rows.h"

namespace pixtrate {
namespace {

// An empty want stands for refusal, so the table can't express a list that is accepted but yields
// no codes. A refused list must both return no value and leave a reason in problem.
TEST(FontCharsTest, ReadsListsOfCodesAndRanges) {
  struct Case {
    std::string list;
    std::vector<char32_t> want;  // empty: refused
  };
  // Ranges take in both ends, and the prefixes 0x, U+ and u+ all introduce hex digits, with spaces
  // allowed around a comma. 0x10FFFF is the last code accepted and 0x110000 the first past it. A
  // range may not run backwards or lack an end.
  const Case cases[] = {
      {"65", {65}},
      {"65-67", {65, 66, 67}},
      {"0x41, U+0042 ,u+43", {65, 66, 67}},
      {"67,65-66,66", {65, 66, 67}},  // sorted, each once
      {"0x10FFFF", {0x10FFFF}},
      {"U+10FFFE-U+10FFFF", {0x10FFFE, 0x10FFFF}},
      {"0x110000", {}},
      {"67-65", {}},
      {"", {}},
      {"65,", {}},
      {"-5", {}},
      {"0x", {}},
      {"1G", {}},
      {"65-", {}},
      {"999999999", {}},
  };
  for (const Case& c : cases) {
    std::string problem;
    const auto codes = ParseCharList(c.list, &problem);
    if (c.want.empty()) {
      EXPECT_FALSE(codes) << "'" << c.list << "'";
      EXPECT_FALSE(problem.empty()) << "'" << c.list << "'";
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences codes, which must not happen
      // when it holds no value.
      ASSERT_TRUE(codes) << "'" << c.list << "': " << problem;
      EXPECT_EQ(*codes, c.want) << "'" << c.list << "'";
    }
  }
}

// The codes come back in ascending order, not in the order of the text: "12:21" gives '1', '2',
// ':' because ':' is 0x3A, after the digits.
TEST(FontCharsTest, TakesEachCharacterOfUtf8TextOnce) {
  struct Case {
    std::string text;
    std::vector<char32_t> want;
    bool valid;
  };
  // The degree sign's literal is split before "C" because C is a hex digit and would otherwise be
  // read as part of the \xB0 escape. The closing \r\n yields no codes, so line breaks in a text
  // don't ask for glyphs.
  const Case cases[] = {
      {"12:21", {'1', '2', ':'}, true},
      {"23\xC2\xB0"
       "C\r\n",
       {'2', '3', 'C', 0xB0},
       true},
      {"\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80", {0x416, 0x20AC, 0x1F600}, true},
      {"\xC0\xAF", {}, false},          // an overlong '/'
      {"\xED\xA0\x80", {}, false},      // a surrogate
      {"\xF4\x90\x80\x80", {}, false},  // past U+10FFFF
      {"\xE2\x82", {}, false},          // cut short
      {"\x80", {}, false},
  };
  for (const Case& c : cases) {
    std::string problem;
    const auto codes = CharsOfText(c.text, &problem);
    ASSERT_EQ(codes.has_value(), c.valid) << problem;
    if (c.valid) {
      EXPECT_EQ(*codes, c.want);
    }
  }
}

TEST(GfxFontTest, PacksBitsAcrossRowsAndStartsEachGlyphOnAByte) {
  GlyphSet set;
  set.line_height = 9;
  // The arguments after the rows are left, top and advance. The layout's y offset is 1 - top, so
  // A's top of 7 becomes -6 and C's top of 2 becomes -1, while left is taken over as the x offset.
  set.glyphs = {GlyphOf('A', {"#..", ".#.", "..#"}, 1, 7, 4),
                GlyphOf('C', {"##", "#."}, -1, 2, 3)};
  // B lies inside the range A to C but has no glyph. GFX entries are found by code minus first
  // code, so B must still get an entry, or C would be looked up in the wrong place.
  set.missing = {'B'};
  const GfxFont font = MakeGfxFont(set, 'A', 'C');
  // A: 100 010 001 -> 1000 1000 1(000 0000); C: 11 10 -> 1110 (0000).
  EXPECT_EQ(font.bitmaps, (std::vector<uint8_t>{0x88, 0x80, 0xE0}));
  ASSERT_EQ(font.entries.size(), 3u);
  const GfxGlyphEntry& a = font.entries[0];
  EXPECT_EQ(std::vector<int>({a.bitmap_offset, a.width, a.height, a.x_advance,
                              a.x_offset, a.y_offset}),
            std::vector<int>({0, 3, 3, 4, 1, -6}));
  // A's 9 bits fill two bytes, so the next free offset is 2. B takes no bytes, which is why its
  // entry and C's both hold offset 2.
  const GfxGlyphEntry& b = font.entries[1];  // lacked: nothing, no advance
  EXPECT_EQ(std::vector<int>({b.bitmap_offset, b.width, b.height, b.x_advance,
                              b.x_offset, b.y_offset}),
            std::vector<int>({2, 0, 0, 0, 0, 0}));
  const GfxGlyphEntry& c = font.entries[2];
  EXPECT_EQ(std::vector<int>({c.bitmap_offset, c.width, c.height, c.x_advance,
                              c.x_offset, c.y_offset}),
            std::vector<int>({2, 2, 2, 3, -1, -1}));
  EXPECT_EQ(font.y_advance, 9);
  EXPECT_EQ(font.Problem(), "");

  CodeTextWriter out;
  WriteGfxFont(font, "Tiny", Storage::kProgmem, out);
  const std::string text = out.Take();
  EXPECT_NE(text.find("const uint8_t TinyBitmaps[] PROGMEM = {\r\n"
                      " 0x88, 0x80, 0xE0\r\n};"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("const GFXfont Tiny PROGMEM = {"), std::string::npos);
  // The closing values are the first code, the last code and the line advance: 0x41 is 'A', 0x43
  // is 'C'.
  EXPECT_NE(text.find("0x41, 0x43, 9 };"), std::string::npos) << text;
}

// Width, height and xAdvance must fit 0 to 255, and both offsets -128 to 127. Cases sit on a limit
// or one past it.
TEST(GfxFontTest, RefusesValuesPastTheirFieldsNamingGlyphAndField) {
  struct Case {
    Glyph glyph;
    std::string field;  // empty: fits
  };
  const std::string wide(256, '#');
  const std::string widest(255, '#');
  // The yOffset rows follow from 1 - top: a top of 130 gives -129 and is refused, 129 gives -128
  // and just fits, and -127 gives 128 and is refused.
  const Case cases[] = {
      {GlyphOf('x', {widest}, 0, 1, 255), ""},
      {GlyphOf('x', {wide}, 0, 1, 8), "width 256"},
      {GlyphOf('x', std::vector<std::string>(256, "#"), 0, 1, 8), "height 256"},
      {GlyphOf('x', {"#"}, 0, 1, 256), "xAdvance 256"},
      {GlyphOf('x', {"#"}, 0, 1, -1), "xAdvance -1"},
      {GlyphOf('x', {"#"}, -129, 1, 8), "xOffset -129"},
      {GlyphOf('x', {"#"}, 128, 1, 8), "xOffset 128"},
      {GlyphOf('x', {"#"}, 0, 130, 8), "yOffset -129"},
      {GlyphOf('x', {"#"}, 0, -127, 8), "yOffset 128"},
      {GlyphOf('x', {"#"}, 0, 129, 8), ""},  // yOffset -128
  };
  for (const Case& c : cases) {
    GlyphSet set;
    set.line_height = 10;
    set.glyphs = {c.glyph};
    // The font is built even when a value doesn't fit. Problem() reports it afterwards, so a
    // caller has to ask before writing the font out.
    const std::string problem = MakeGfxFont(set, 'x', 'x').Problem();
    if (c.field.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find("glyph 0x78 'x' needs " + c.field),
                std::string::npos)
          << problem;
    }
  }
}

TEST(GfxFontTest, RefusesBitmapsPastTheOffsetsReach) {
  GlyphSet set;
  set.line_height = 200;
  // 255 glyphs of 255 x 9 pixels take 255 * 287 = 73185 bytes.
  for (char32_t code = 1; code <= 255; ++code) {
    // One glyph is 255 * 9 = 2295 bits, rounded up to 287 bytes. Its width, height, advance and
    // offsets all fit their fields, so only the total can be the reason for a refusal.
    set.glyphs.push_back(GlyphOf(
        code, std::vector<std::string>(9, std::string(255, '#')), 0, 9, 255));
  }
  EXPECT_NE(MakeGfxFont(set, 1, 255).Problem().find("73185 bytes"),
            std::string::npos);
  set.glyphs.resize(228);  // 228 * 287 = 65436 bytes fit
  EXPECT_EQ(MakeGfxFont(set, 1, 228).Problem(), "");
}

TEST(GfxFontTest, TakesTheFirstGlyphsHeightWhenTheFontGivesNoLineHeight) {
  GlyphSet set;
  set.glyphs = {GlyphOf('1', {"#", "#", "#"}, 0, 3, 2)};
  EXPECT_EQ(MakeGfxFont(set, '1', '1').y_advance, 3);
}

// A glyph of `width` x rows levels, given in reading order.
Glyph LevelGlyph(char32_t code, int width, std::vector<uint8_t> levels) {
  Glyph glyph;
  glyph.code = code;
  glyph.width = width;
  // A blank glyph has width 0, so the test keeps the division from dividing by zero. Otherwise the
  // number of levels must be a multiple of width, since a remainder would be dropped. The height
  // has to be worked out before levels is moved from below.
  glyph.height = width == 0 ? 0 : static_cast<int>(levels.size()) / width;
  // These fixed values reappear in the expected glyph records below as 0xFF (-1 in a signed byte),
  // 5 and 4.
  glyph.left = -1;
  glyph.top = 5;
  glyph.advance = 4;
  glyph.pixels = std::move(levels);
  return glyph;
}

TEST(PixtrateFontTest, PacksLevelsAtTheDepthStartingEachGlyphOnAByte) {
  struct Case {
    int levels;
    std::vector<uint8_t> bitmaps;  // of {top, 0, 1} and {1}
  };
  const Case cases[] = {
      {2, {0xA0, 0x80}},         // 101 | 1
      {4, {0xC4, 0x40}},         // 11 00 01 | 01
      {16, {0xF0, 0x10, 0x10}},  // 1111 0000 0001 | 0001
      {256, {0xFF, 0x00, 0x01, 0x01}},
  };
  for (const Case& c : cases) {
    GlyphSet set;
    set.levels = c.levels;
    set.line_height = 7;
    // The highest level fills all bits of a pixel: 1 at 2 levels, 15 at 16. At 2 levels top and 1
    // are the same value.
    const uint8_t top = static_cast<uint8_t>(c.levels - 1);
    set.glyphs = {LevelGlyph('A', 3, {top, 0, 1}), LevelGlyph('B', 1, {1})};
    std::string problem;
    const PixtrateFont font = MakePixtrateFont(set, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(font.bitmaps, c.bitmaps) << c.levels << " levels";
    // B's offset: the bytes A takes.
    const size_t a_bytes = c.bitmaps.size() - 1;
    // A glyph record is 7 bytes long and starts with its bitmap offset, low byte first, so index 7
    // is the low byte of B's offset. B is a single pixel and takes one byte at every depth, hence
    // the size - 1 above.
    EXPECT_EQ(font.glyph_bytes[7], a_bytes) << c.levels << " levels";
    EXPECT_EQ(font.header[0], c.levels == 256  ? 8
                              : c.levels == 16 ? 4
                              : c.levels == 4  ? 2
                                               : 1);
  }
}

TEST(PixtrateFontTest, HoldsRunsOfCodesAndTheGlyphsInTheirOrder) {
  GlyphSet set;
  set.line_height = 9;
  set.glyphs = {LevelGlyph(' ', 0, {}), LevelGlyph('!', 1, {1, 1}),
                LevelGlyph('A', 2, {1, 0}), LevelGlyph(0x1F600, 1, {1})};
  // Unlike the GFX layout, missing codes leave no trace here: no run covers them and the glyph
  // count stays 4.
  set.missing = {'"', 0x416};
  std::string problem;
  const PixtrateFont font = MakePixtrateFont(set, &problem);
  ASSERT_EQ(problem, "");
  // Numbers are stored low byte first. The header holds bits per pixel, line height, 3 runs and 4
  // glyphs. A run is a three-byte first code and a two-byte count, so 0x1F600 becomes 00 F6 01. A
  // glyph record is offset, width, height, left, top and advance. The blank ' ' shares offset 0
  // with '!'.
  const std::vector<uint8_t> want = {
      1,    9,    3,    0, 4,    0,     // header
      0x20, 0,    0,    2, 0,           // ' ' '!'
      0x41, 0,    0,    1, 0,           // 'A'
      0x00, 0xF6, 0x01, 1, 0,           // U+1F600
      0,    0,    0,    0, 0xFF, 5, 4,  // ' ': no pixels
      0,    0,    1,    2, 0xFF, 5, 4,  // '!'
      1,    0,    2,    1, 0xFF, 5, 4,  // 'A'
      2,    0,    1,    1, 0xFF, 5, 4,  // U+1F600
      0xC0, 0x80, 0x80};                // bitmaps
  EXPECT_EQ(font.Bytes(), want);

  for (const Storage storage : {Storage::kProgmem, Storage::kConst}) {
    CodeTextWriter out;
    WritePixtrateFont(font, "Tiny", storage, out);
    const std::string text = out.Take();
    const std::string start = storage == Storage::kProgmem
                                  ? "const uint8_t Tiny[] PROGMEM = {\r\n"
                                  : "const uint8_t Tiny[] = {\r\n";
    // rfind with position 0 matches only at the very start, so nothing may be written before the
    // declaration.
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    EXPECT_NE(text.find(" 0x00, 0xF6, 0x01, 0x01, 0x00,  // U+1F600\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" 0xC0, 0x80, 0x80  // bitmaps\r\n};\r\n"),
              std::string::npos)
        << text;
  }
}

TEST(PixtrateFontTest, RefusesValuesPastTheirFieldsNamingGlyphAndField) {
  struct Case {
    Glyph glyph;
    std::string field;  // empty: fits
  };
  // Changes one field of a glyph that otherwise fits, so a refusal can only be about that field.
  auto with = [](int Glyph::*field, int value) {
    Glyph glyph = LevelGlyph('x', 1, {1});
    glyph.*field = value;
    return glyph;
  };
  // Here top is stored as it is, so its limits are -128 and 127. A top of 128 is refused, though
  // the GFX layout, which stores 1 - top, could still hold it.
  const Case cases[] = {
      {LevelGlyph('x', 255, std::vector<uint8_t>(255, 1)), ""},
      {LevelGlyph('x', 256, std::vector<uint8_t>(256, 1)), "width 256"},
      {LevelGlyph('x', 1, std::vector<uint8_t>(256, 1)), "height 256"},
      {with(&Glyph::left, -128), ""},
      {with(&Glyph::left, -129), "left -129"},
      {with(&Glyph::left, 128), "left 128"},
      {with(&Glyph::top, 127), ""},
      {with(&Glyph::top, 128), "top 128"},
      {with(&Glyph::top, -129), "top -129"},
      {with(&Glyph::advance, 255), ""},
      {with(&Glyph::advance, 256), "advance 256"},
      {with(&Glyph::advance, -1), "advance -1"},
  };
  for (const Case& c : cases) {
    GlyphSet set;
    set.line_height = 10;
    set.glyphs = {c.glyph};
    std::string problem;
    MakePixtrateFont(set, &problem);
    if (c.field.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find("glyph 0x78 'x' needs " + c.field),
                std::string::npos)
          << problem;
    }
  }
}

TEST(PixtrateFontTest, RefusesBitmapsPastTheOffsetsReach) {
  GlyphSet set;
  set.levels = 256;
  set.line_height = 200;
  // 255 x 255 levels of 8 bits: 65025 bytes a glyph.
  set.glyphs = {LevelGlyph('a', 255, std::vector<uint8_t>(65025, 9))};
  std::string problem;
  MakePixtrateFont(set, &problem);
  EXPECT_EQ(problem, "");
  // 23 * 23 adds 529 bytes to 65025, making 65554, just past the 65536 that two-byte offsets can
  // reach.
  set.glyphs.push_back(LevelGlyph('b', 23, std::vector<uint8_t>(23 * 23, 9)));
  MakePixtrateFont(set, &problem);
  EXPECT_NE(problem.find("65554 bytes"), std::string::npos) << problem;
}

TEST(PixtrateFontTest, RefusesMoreGlyphsThanItsCountHolds) {
  GlyphSet set;
  // Blank glyphs take no bitmap bytes: only the count stops them.
  for (char32_t code = 0; code < 0x10000; ++code) {
    set.glyphs.push_back(LevelGlyph(code, 0, {}));
  }
  std::string problem;
  MakePixtrateFont(set, &problem);
  EXPECT_NE(problem.find("65536 glyphs"), std::string::npos) << problem;
  // 65535 glyphs remain, the most a two-byte count can hold. header[4] is the low byte of that
  // count, 0xFF.
  set.glyphs.pop_back();
  // The reason from the refused call is still in problem, so without this the last check would not
  // speak for the second call.
  problem.clear();
  EXPECT_EQ(MakePixtrateFont(set, &problem).header[4], 0xFF);
  EXPECT_EQ(problem, "");
}

TEST(PixtrateFontTest, TakesTheFirstGlyphsHeightWhenTheFontGivesNoLineHeight) {
  GlyphSet set;
  // The height works out as 3, while LevelGlyph sets top to 5 and advance to 4, so a 3 in the
  // header's line height can't have come from either of those.
  set.glyphs = {LevelGlyph('1', 1, {1, 1, 1})};
  std::string problem;
  EXPECT_EQ(MakePixtrateFont(set, &problem).header[1], 3);
}

}  // namespace
}  // namespace pixtrate

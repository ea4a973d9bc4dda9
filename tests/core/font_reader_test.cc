// SPDX-License-Identifier: MIT
// The font layouts read back from their own code: every layout's writer
// and reader round trip on glyphs made here, the drawing of what they
// read, and damaged code refused without reading out of bounds (run it
// under AddressSanitizer to see that). Run: ctest -R FontRead
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/code/code_reader.h"
#include "core/font/font_drawing.h"
#include "core/font/font_layouts.h"
#include "tests/core/glyph_rows.h"

namespace pixtrate {
namespace {

// A space, an 'A' with an empty row above its ink, a 'g' below the
// baseline reaching left of the pen, and a code past a byte.
GlyphSet TestGlyphs(char32_t wide) {
  GlyphSet set;
  set.line_height = 9;
  set.glyphs = {
      GlyphOf(' ', {}, 0, 0, 3),
      GlyphOf('A', {"...", ".#.", "#.#", "###", "#.#"}, 0, 5, 4),
      GlyphOf('g', {".##", "#.#", ".##", "..#", "##."}, -1, 3, 3),
  };
  if (wide != 0) set.glyphs.push_back(GlyphOf(wide, {"##", "##"}, 1, 2, 4));
  return set;
}

// The glyph trimmed to its ink, as u8g2 holds it.
Glyph Trimmed(const Glyph& g) {
  int x0 = g.width, x1 = -1, y0 = g.height, y1 = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, y) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  Glyph t = g;
  t.pixels.clear();
  if (x1 < 0) {
    t.width = t.height = 0;
    return t;
  }
  t.width = x1 - x0 + 1, t.height = y1 - y0 + 1;
  t.left = g.left + x0, t.top = g.top - y0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) t.pixels.push_back(g.At(x, y));
  }
  return t;
}

std::string CodeOf(const FontLayoutRow& layout, const GlyphSet& glyphs) {
  FontRequest request;
  for (const Glyph& g : glyphs.glyphs) request.codes.push_back(g.code);
  request.name = "testFont";
  CodeTextWriter out;
  EXPECT_EQ(layout.write(glyphs, request, out), "") << layout.name;
  return out.Take();
}

std::optional<FontFound> ReadBack(std::string_view text, std::string* problem,
                                  const FontLayoutRow** layout) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(text, &error);
  EXPECT_TRUE(file) << error;
  return ReadFontCode(*file, "", layout, problem);
}

TEST(FontReadTest, EachLayoutReadsBackWhatItWrote) {
  for (const FontLayoutRow& row : FontLayoutTable()) {
    const bool u8g2 = row.name == "u8g2";
    const GlyphSet glyphs = TestGlyphs(row.name == "gfx" ? 0 : 0x416);
    std::string problem;
    const FontLayoutRow* layout = nullptr;
    const std::optional<FontFound> font =
        ReadBack(CodeOf(row, glyphs), &problem, &layout);
    ASSERT_TRUE(font) << row.name << ": " << problem;
    EXPECT_EQ(layout, &row);
    EXPECT_EQ(font->name, "testFont");
    EXPECT_EQ(font->glyphs.levels, 2);
    ASSERT_EQ(font->glyphs.glyphs.size(), glyphs.glyphs.size()) << row.name;
    for (size_t i = 0; i < glyphs.glyphs.size(); ++i) {
      const Glyph want = u8g2 ? Trimmed(glyphs.glyphs[i]) : glyphs.glyphs[i];
      const Glyph& got = font->glyphs.glyphs[i];
      const std::string what =
          std::string(row.name) + " glyph " + std::to_string(want.code);
      EXPECT_EQ(got.code, want.code) << what;
      EXPECT_EQ(got.advance, want.advance) << what;
      EXPECT_EQ(got.width, want.width) << what;
      EXPECT_EQ(got.height, want.height) << what;
      EXPECT_EQ(got.pixels, want.pixels) << what;
      if (want.width > 0) {
        EXPECT_EQ(got.left, want.left) << what;
        EXPECT_EQ(got.top, want.top) << what;
      }
    }
  }
}

TEST(FontReadTest, GreyLevelsComeBackAtTheirDepth) {
  GlyphSet glyphs;
  glyphs.levels = 16;
  glyphs.line_height = 4;
  Glyph g = GlyphOf('x', {"###", "###"}, 0, 2, 3);
  g.pixels = {0, 1, 7, 8, 14, 15};
  glyphs.glyphs = {g};
  std::string problem;
  const FontLayoutRow* layout = nullptr;
  const std::optional<FontFound> font =
      ReadBack(CodeOf(*FontLayoutNamed("pixtrate"), glyphs), &problem, &layout);
  ASSERT_TRUE(font) << problem;
  EXPECT_EQ(font->glyphs.levels, 16);
  EXPECT_EQ(font->glyphs.glyphs[0].pixels, g.pixels);
  FontDrawing drawing;
  ASSERT_TRUE(DrawFontText(font->glyphs, U"x", &drawing, &problem));
  EXPECT_EQ(drawing.grey, (std::vector<uint8_t>{255, 238, 136, 119, 17, 0}));
}

// A text drawn: the tallest ink of the font on row 0 (the 'A''s top row is
// empty, so its ink sets the ascent at 4), 'g' reaching a column left of
// the pen, a missing code drawing nothing, a line break a line lower.
TEST(FontReadTest, DrawsTextByThePlacementRule) {
  GlyphSet glyphs = TestGlyphs(0);
  glyphs.line_height = 6;
  std::string problem;
  FontDrawing drawing;
  ASSERT_TRUE(DrawFontText(glyphs, U"gA\u20AC\nA", &drawing, &problem));
  std::vector<std::string> rows;
  for (int y = 0; y < drawing.height; ++y) {
    std::string row;
    for (int x = 0; x < drawing.width; ++x) {
      row += drawing.grey[static_cast<size_t>(y * drawing.width + x)] == 0
                 ? '#'
                 : '.';
    }
    rows.push_back(row);
  }
  const std::vector<std::string> want = {
      ".....#.",  // the 'A''s ink from row 0, at pen 3 (column 4 here)
      ".##.#.#",  //
      "#.#.###",  // 'g' reaches a column left of the pen: column 0
      ".##.#.#",  //
      "..#....",  //
      "##.....",  // the picture ends with the ink
      "..#....",  // line 2, 6 rows lower; the missing code drew nothing
      ".#.#...",  //
      ".###...",  //
      ".#.#...",  //
  };
  EXPECT_EQ(rows, want);
}

TEST(FontReadTest, SheetHasSixteenCellsARowAsWideAsTheWidestAdvance) {
  GlyphSet glyphs;
  glyphs.line_height = 3;
  for (char32_t c = 33; c < 33 + 20; ++c) {
    glyphs.glyphs.push_back(GlyphOf(c, {"#", "#"}, 0, 2, c == 40 ? 5 : 2));
  }
  FontDrawing drawing;
  std::string problem;
  ASSERT_TRUE(DrawFontSheet(glyphs, &drawing, &problem));
  EXPECT_EQ(drawing.width, 16 * 5);
  EXPECT_EQ(drawing.height, 2 * 3);
  // Glyph 17 (the second row's second) has its ink at column 5, row 3.
  EXPECT_EQ(drawing.grey[3 * 80 + 5], 0);
  EXPECT_EQ(drawing.grey[3 * 80 + 4], 255);
}

// Every cut of each layout's code is refused or not taken for a font, and
// never read past its end.
TEST(FontReadTest, RefusesEveryCutOfItsBytes) {
  for (const FontLayoutRow& row : FontLayoutTable()) {
    const std::string text = CodeOf(row, TestGlyphs(0));
    std::string error;
    const std::optional<CodeFile> file = ReadCode(text, &error);
    ASSERT_TRUE(file);
    int refused = 0;
    if (row.name == "u8g2") {
      const std::vector<uint8_t> whole = file->strings.at(0).bytes;
      for (size_t cut = 0; cut < whole.size(); ++cut) {
        CodeFile damaged;
        damaged.strings.push_back(
            {"f", std::vector<uint8_t>(whole.begin(), whole.begin() + cut)});
        std::string problem;
        EXPECT_FALSE(ReadU8g2Font(damaged, "", &problem)) << cut;
        refused += !problem.empty();
      }
    } else if (row.name == "pixtrate") {
      const FoundArray whole = file->arrays.at(0);
      for (size_t cut = 0; cut < whole.entries.size(); ++cut) {
        CodeFile damaged;
        damaged.arrays.push_back(whole);
        damaged.arrays[0].entries.resize(cut);
        std::string problem;
        EXPECT_FALSE(ReadPixtrateFont(damaged, "", &problem)) << cut;
        refused += !problem.empty();
      }
    } else {
      const FoundArray whole = *file->Find("testFontBitmaps");
      for (size_t cut = 0; cut < whole.entries.size(); ++cut) {
        CodeFile damaged = *file;
        damaged.arrays[0].entries.resize(cut);
        std::string problem;
        EXPECT_FALSE(ReadGfxFont(damaged, "", &problem)) << cut;
        refused += !problem.empty();
      }
    }
    // The cuts that keep the shape are refused with a reason.
    EXPECT_GT(refused, 0) << row.name;
  }
}

TEST(FontReadTest, RefusesGfxEntriesOutOfRange) {
  const std::string good = CodeOf(*FontLayoutNamed("gfx"), TestGlyphs(0));
  struct Case {
    std::string from, to, reason;
  };
  const Case cases[] = {
      {"0x20, 0x67, 9", "0x20, 0x68, 9", "entries"},
      {"0x20, 0x67, 9", "0x20, 0x67, 300", "yAdvance"},
      {"GFXglyph *)testFontGlyphs", "GFXglyph *)nothing", "glyphs"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << " in\n" << good;
    text.replace(at, c.from.size(), c.to);
    std::string problem;
    const FontLayoutRow* layout = nullptr;
    EXPECT_FALSE(ReadBack(text, &problem, &layout)) << c.to;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

TEST(CodeReaderFontShapesTest, KeepsStringsAndListsOfOtherShapes) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(
      "const uint8_t f[5] SECTION(\"f\") = \"a\\101\\x42\"\n \"\\n\";\n"
      "const char *p = \"not kept\";\n"
      "const G g[] = { { 1, -2 }, { 3, 4 } };\n"
      "const T t PROGMEM = { (uint8_t *)g, 7 };\n"
      "const uint8_t plain[] = { 1, 2 };\n",
      &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->strings.size(), 1u);
  EXPECT_EQ(file->strings[0].name, "f");
  EXPECT_EQ(file->strings[0].bytes,
            (std::vector<uint8_t>{'a', 'A', 'B', '\n', 0}));
  ASSERT_EQ(file->lists.size(), 2u);
  EXPECT_EQ(file->lists[0].name, "g");
  EXPECT_EQ(file->lists[0].tokens,
            (std::vector<std::string>{"{", "1", ",", "-", "2", "}", ",", "{",
                                      "3", ",", "4", "}"}));
  EXPECT_EQ(file->lists[1].name, "");
  EXPECT_EQ(file->lists[1].declaration,
            (std::vector<std::string>{"const", "T", "t", "PROGMEM"}));
  // Plain lists stay the arrays they were, and only they.
  ASSERT_EQ(file->arrays.size(), 2u);
  EXPECT_EQ(file->arrays[1].name, "plain");
}

}  // namespace
}  // namespace pixtrate

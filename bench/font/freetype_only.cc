// SPDX-License-Identifier: MIT
// The floor for `pixtrate-cli font`: FreeType loads the font and renders
// the same glyphs the same way (hinted one-bit, interpreter 35), and
// nothing is written. bench/font/against_freetype.py times both.
// Usage: font_freetype_only FONT SIZE DPI FIRST LAST
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: font_freetype_only FONT SIZE DPI FIRST LAST\n", stderr);
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return 1;
  FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);
  if (FT_New_Face(library, argv[1], 0, &face) != 0) return 1;
  FT_Set_Char_Size(face, std::atol(argv[2]) << 6, 0,
                   static_cast<FT_UInt>(std::atoi(argv[3])), 0);
  unsigned long ink = 0;
  for (long code = std::atol(argv[4]); code <= std::atol(argv[5]); ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
      continue;
    }
    ink += face->glyph->bitmap.rows;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ink == 0 ? 1 : 0;
}

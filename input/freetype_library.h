// SPDX-License-Identifier: MIT
// FreeType's functions, for the font reader: opened with the first font
// file read, not at start-up (input/shared_library.h says why).
#ifndef PIXTRATE_INPUT_FREETYPE_LIBRARY_H_
#define PIXTRATE_INPUT_FREETYPE_LIBRARY_H_

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_DRIVER_H

#include "input/shared_library.h"

namespace pixtrate {

#define PIXTRATE_FREETYPE_FUNCTIONS(F) \
  F(FT_Init_FreeType)                  \
  F(FT_Done_FreeType)                  \
  F(FT_Property_Set)                   \
  F(FT_New_Memory_Face)                \
  F(FT_Done_Face)                      \
  F(FT_Get_Font_Format)                \
  F(FT_Set_Char_Size)                  \
  F(FT_Select_Size)                    \
  F(FT_Get_Char_Index)                 \
  F(FT_Load_Glyph)                     \
  F(FT_Render_Glyph)

struct Freetype {
  PIXTRATE_FREETYPE_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

// Null when FreeType cannot be loaded.
const Freetype* LoadFreetype();

// The soname it is opened by, for messages.
extern const char* const kFreetypeName;

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_FREETYPE_LIBRARY_H_

// SPDX-License-Identifier: MIT
// The font formats (how many levels a pixel takes) and the font layouts
// (which library draws the code), each a row: the command line's checks and
// usage come from these tables.
#ifndef PIXTRATE_CORE_FONT_FONT_LAYOUTS_H_
#define PIXTRATE_CORE_FONT_FONT_LAYOUTS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/code/code_text.h"
#include "core/font/font_readers.h"
#include "core/font/glyph_set.h"
#include "core/options/output_options.h"

namespace pixtrate {

struct FontFormatRow {
  std::string_view name;
  std::string_view help;
  int levels;
};
std::span<const FontFormatRow> FontFormatTable();
const FontFormatRow* FontFormatNamed(std::string_view name);

// What a layout writes besides the glyphs: the codes asked for, ascending,
// the font's name and where it is stored, and the glyphs of the row's
// `measured` codes.
struct FontRequest {
  std::vector<char32_t> codes;
  std::string name;
  Storage storage = Storage::kProgmem;
  GlyphSet measured;
};

struct FontLayoutRow {
  std::string_view name;
  std::string_view help;
  char32_t max_code;  // the largest character code it holds
  bool grey;          // whether it holds more than two levels
  // Whether its fonts are named with the character width, as the library's
  // stock fonts are: FreeSans9pt7b (codes 32..127), 8b past them.
  bool names_bits;
  // Codes whose glyphs the layout measures for its header whether or not
  // they were asked for, ascending (the reference heights of u8g2).
  std::u32string_view measured;
  // What becomes of the codes asked for that the font lacks, for the note
  // that names them.
  std::string_view missing_note;
  // Writes the code of `glyphs`; empty, or why the glyphs do not fit the
  // layout (naming the glyph and the field), with nothing written.
  std::string (*write)(const GlyphSet& glyphs, const FontRequest& request,
                       CodeTextWriter& out);
  // Reads a font of the layout back from a code file (font_readers.h).
  std::optional<FontFound> (*read)(const CodeFile& file, std::string_view name,
                                   std::string* problem);
};
std::span<const FontLayoutRow> FontLayoutTable();
const FontLayoutRow* FontLayoutNamed(std::string_view name);

// The font of a code file (named `name`, or the first): the first layout
// whose reader finds its shape there reads it, with `layout` set to its
// row. nullopt with `problem` empty when no layout's shape is there, with
// why when the font found cannot be read.
std::optional<FontFound> ReadFontCode(const CodeFile& file,
                                      std::string_view name,
                                      const FontLayoutRow** layout,
                                      std::string* problem);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_FONT_LAYOUTS_H_

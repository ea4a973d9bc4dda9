// SPDX-License-Identifier: MIT
#include "core/font/font_layouts.h"

#include "core/font/char_list.h"
#include "core/font/gfx_font.h"
#include "core/font/pixtrate_font.h"
#include "core/font/u8g2_font.h"

namespace pixtrate {
namespace {

// Holds the tables of font formats and layouts, the lookups by name and the search for a font in a
// code file. Each layout row carries its limits, its notes and two function pointers. The adapters
// give the layouts' writers one signature: each builds the font from the glyphs and writes it only
// if no problem was reported. ReadFontCode goes through the same rows and lets each reader try the
// file in turn.
std::string WriteGfx(const GlyphSet& glyphs, const FontRequest& request,
                     CodeTextWriter& out) {
  // front() and back() need at least one code, in ascending order. The font spans all codes
  // between them: asking for 65 and 90 alone makes 26 entries.
  const GfxFont font =
      MakeGfxFont(glyphs, request.codes.front(), request.codes.back());
  std::string problem = font.Problem();
  if (problem.empty()) WriteGfxFont(font, request.name, request.storage, out);
  return problem;
}

std::string WriteU8g2(const GlyphSet& glyphs, const FontRequest& request,
                      CodeTextWriter& out) {
  std::vector<uint8_t> bytes;
  std::string problem = MakeU8g2Font(glyphs, request.measured, &bytes);
  if (problem.empty()) WriteU8g2Font(bytes, request.name, request.storage, out);
  return problem;
}

std::string WritePixtrate(const GlyphSet& glyphs, const FontRequest& request,
                          CodeTextWriter& out) {
  std::string problem;
  // An empty `problem` is the only sign of success here; the font returned is used in no other
  // case.
  const PixtrateFont font = MakePixtrateFont(glyphs, &problem);
  if (problem.empty()) {
    WritePixtrateFont(font, request.name, request.storage, out);
  }
  return problem;
}

constexpr FontFormatRow kFormats[] = {
    {"mono", "one bit a pixel, hinted for crisp edges", 2},
    {"grey2", "four levels a pixel, anti-aliased", 4},
    {"grey4", "sixteen levels a pixel, anti-aliased", 16},
    {"grey8", "256 levels a pixel, anti-aliased", 256},
};

// The row order is the order in which ReadFontCode tries the readers. The values are matched to
// FontLayoutRow by position, so swapping the two neighbouring bools (grey, names_bits) would still
// compile.
constexpr FontLayoutRow kLayouts[] = {
    {"gfx",
     "Adafruit GFX: a GFXfont for setFont(), mono, one range of codes up to "
     "0xFF",
     kMaxGfxCode,
     false,
     true,
     {},
     "their entries are empty",
     WriteGfx,
     ReadGfxFont},
    {"u8g2",
     "the u8g2 library: a run-length encoded font for setFont() and "
     "drawUTF8(), mono, any codes up to U+FFFD",
     kMaxU8g2Code, false, false, kU8g2MeasuredCodes,
     "they are left out, and the library draws nothing for them", WriteU8g2,
     ReadU8g2Font},
    {"pixtrate",
     "pixtrate_draw_text of pixtrate_image.h: every format, any codes, "
     "little flash",
     kMaxCharCode,
     true,
     false,
     {},
     "they are left out: the text leaves the pen where it is for them",
     WritePixtrate,
     ReadPixtrateFont},
};

// The match is exact, case included. The pointer returned leads into the span's own rows, which
// here are constants that last as long as the program.
template <typename Row>
const Row* Named(std::span<const Row> rows, std::string_view name) {
  for (const Row& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<FontFound> ReadFontCode(const CodeFile& file,
                                      std::string_view name,
                                      const FontLayoutRow** layout,
                                      std::string* problem) {
  // The loop takes a non-empty `problem` to mean that a reader found its layout, so text left from
  // an earlier call would end the search at the first row.
  problem->clear();
  for (const FontLayoutRow& row : kLayouts) {
    std::optional<FontFound> font = row.read(file, name, problem);
    // A reader that found its shape but could not read it ends the search too, and `layout` is set
    // then as well. If no reader finds anything, `layout` is left as it was.
    if (font || !problem->empty()) {
      *layout = &row;
      return font;
    }
  }
  return std::nullopt;
}

std::span<const FontFormatRow> FontFormatTable() { return kFormats; }
const FontFormatRow* FontFormatNamed(std::string_view name) {
  // The span is passed and not the array, since Row cannot be deduced from an array.
  return Named(FontFormatTable(), name);
}
std::span<const FontLayoutRow> FontLayoutTable() { return kLayouts; }
const FontLayoutRow* FontLayoutNamed(std::string_view name) {
  return Named(FontLayoutTable(), name);
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/font/pixtrate_font.h"

#include <algorithm>
#include <cstdio>

#include "core/font/char_list.h"

namespace pixtrate {
namespace {

// The glyph entry's fields and what they hold, in the order they are
// stored after the 16-bit offset.
struct GlyphField {
  const char* name;
  int Glyph::*field;
  int min;
  int max;
};
// The pixtrate font reader takes these bytes at fixed places after the offset, so a changed order
// or a new row needs the same change there and in kPixtrateFontGlyphBytes.
constexpr GlyphField kGlyphFields[] = {
    {"width", &Glyph::width, 0, 255},     {"height", &Glyph::height, 0, 255},
    {"left", &Glyph::left, -128, 127},    {"top", &Glyph::top, -128, 127},
    {"advance", &Glyph::advance, 0, 255},
};

// Low byte first, and just the low 16 bits: 0x1234 becomes 0x34, 0x12. MakePixtrateFont refuses a
// font whose glyph count or bitmaps' size goes past them.
void PutWord(std::vector<uint8_t>& bytes, unsigned value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// Doubling keeps the depth at a power of two, so that levels fill bytes evenly: 16 levels pass 1
// and 2 and stop at 4.
int DepthOf(int levels) {
  int depth = 1;
  while ((1 << depth) < levels) depth *= 2;
  return depth;
}

// Levels of `depth` bits, most significant first, running on across the
// glyph's rows; the glyph starts on a byte.
void AppendGlyphLevels(const Glyph& glyph, int depth,
                       std::vector<uint8_t>& bytes) {
  int bit = 0;
  for (const uint8_t level : glyph.pixels) {
    // A byte is added just when a level starts one, so a glyph without pixels adds none. As the
    // depth divides 8, no level spans two bytes.
    if ((bit & 7) == 0) bytes.push_back(0);
    // At depth 2 the second level has bit = 2 and moves up by 8 - 2 - 2 = 4, into bits 5 and 4. A
    // level of 1 << depth or more would run into its neighbour's bits.
    bytes.back() |= static_cast<uint8_t>(level << (8 - depth - (bit & 7)));
    bit += depth;
  }
}

// AddGlyph keeps just the low byte of each field, so this must pass first, or a width of 256 would
// be stored as 0.
std::string FieldProblem(const Glyph& glyph) {
  for (const GlyphField& f : kGlyphFields) {
    const int value = glyph.*f.field;
    if (value < f.min || value > f.max) {
      return "glyph " + CharName(glyph.code) + " needs " + f.name + " " +
             std::to_string(value) + ", and a pixtrate font holds " +
             std::to_string(f.min) + " to " + std::to_string(f.max);
    }
  }
  return {};
}

void AddGlyph(const Glyph& glyph, int depth, PixtrateFont& font) {
  // With ascending codes, first + count is the one code that continues the last run: 32, 33, 35
  // make a run of two from 32 and a run of one from 35.
  if (font.ranges.empty() ||
      font.ranges.back().first + font.ranges.back().count != glyph.code) {
    font.ranges.push_back({glyph.code, 0});
  }
  ++font.ranges.back().count;
  font.codes.push_back(glyph.code);
  // The offset is the bitmaps' size before this glyph's levels are appended, so it has to be taken
  // before AppendGlyphLevels. An offset past 16 bits is cut here, but MakePixtrateFont then
  // refuses the whole font by its bitmaps' size.
  PutWord(font.glyph_bytes, static_cast<unsigned>(font.bitmaps.size()));
  for (const GlyphField& f : kGlyphFields) {
    // Negative values go in as two's complement, -1 as 0xFF.
    font.glyph_bytes.push_back(static_cast<uint8_t>(glyph.*f.field & 0xFF));
  }
  AppendGlyphLevels(glyph, depth, font.bitmaps);
}

// A line of the array: its bytes and what its comment names.
struct Line {
  std::vector<uint8_t> bytes;
  std::string comment;
};

void WriteLines(const std::vector<Line>& lines, CodeTextWriter& out) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    std::string text = " ";
    for (size_t k = 0; k < line.bytes.size(); ++k) {
      char entry[8];
      // The array's last entry goes without its comma.
      const bool last = i + 1 == lines.size() && k + 1 == line.bytes.size();
      std::snprintf(entry, sizeof entry, " 0x%02X%s", line.bytes[k],
                    last ? "" : ",");
      text += entry;
    }
    if (!line.comment.empty()) text += "  // " + line.comment;
    out.Put(text + "\r\n");
  }
}

std::string Plural(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

// The parts carry no markers: a reader works out where each starts from the header's counts, so
// this order is part of the format.
std::vector<uint8_t> PixtrateFont::Bytes() const {
  std::vector<uint8_t> bytes = header;
  bytes.insert(bytes.end(), range_bytes.begin(), range_bytes.end());
  bytes.insert(bytes.end(), glyph_bytes.begin(), glyph_bytes.end());
  bytes.insert(bytes.end(), bitmaps.begin(), bitmaps.end());
  return bytes;
}

PixtrateFont MakePixtrateFont(const GlyphSet& glyphs, std::string* problem) {
  PixtrateFont font;
  const int depth = DepthOf(glyphs.levels);
  for (const Glyph& glyph : glyphs.glyphs) {
    if (std::string why = FieldProblem(glyph); !why.empty()) {
      *problem = std::move(why);
      return {};
    }
    AddGlyph(glyph, depth, font);
  }
  // Only blank glyphs could pass the count and not the bitmaps' reach.
  if (font.codes.size() > 0xFFFF) {
    *problem = std::to_string(font.codes.size()) +
               " glyphs, and a pixtrate font holds 65535: fewer characters";
    return {};
  }
  if (font.bitmaps.size() > 0xFFFF) {
    *problem = "the bitmaps take " + std::to_string(font.bitmaps.size()) +
               " bytes, and a pixtrate font's offsets reach 65535: fewer "
               "characters, a smaller size or fewer levels";
    return {};
  }
  // As in the GFX layout, a font that gives no line height is taken to be
  // of fixed height: the first glyph's.
  const int line_height = glyphs.line_height != 0 ? glyphs.line_height
                          : glyphs.glyphs.empty() ? 0
                                                  : glyphs.glyphs[0].height;
  if (line_height < 0 || line_height > 255) {
    *problem = "the line height is " + std::to_string(line_height) +
               ", and a pixtrate font holds 0 to 255";
    return {};
  }
  font.header = {static_cast<uint8_t>(depth),
                 static_cast<uint8_t>(line_height)};
  // Both counts fit 16 bits: the glyph count was checked above, and each range holds at least one
  // glyph.
  PutWord(font.header, static_cast<unsigned>(font.ranges.size()));
  PutWord(font.header, static_cast<unsigned>(font.codes.size()));
  for (const PixtrateFontRange& range : font.ranges) {
    // Codes past 0xFFFF need the third byte: 0x1F600 is stored as 0x00, 0xF6, 0x01.
    for (const int shift : {0, 8, 16}) {
      font.range_bytes.push_back(
          static_cast<uint8_t>(range.first >> shift & 0xFF));
    }
    PutWord(font.range_bytes, static_cast<unsigned>(range.count));
  }
  return font;
}

// The font has to come from a successful MakePixtrateFont: header[0] and header[1] are read
// without a check, and the empty font of a failure has no header.
void WritePixtrateFont(const PixtrateFont& font, std::string_view name,
                       Storage storage, CodeTextWriter& out) {
  std::vector<Line> lines;
  lines.push_back({font.header, "depth " + std::to_string(font.header[0]) +
                                    ", line height " +
                                    std::to_string(font.header[1]) + ", " +
                                    Plural(font.ranges.size(), "range") + ", " +
                                    Plural(font.codes.size(), "glyph")});
  for (size_t r = 0; r < font.ranges.size(); ++r) {
    const PixtrateFontRange& range = font.ranges[r];
    const auto at = font.range_bytes.begin() +
                    static_cast<std::ptrdiff_t>(r * kPixtrateFontRangeBytes);
    std::string comment = CharName(range.first);
    if (range.count > 1) {
      comment += " to " +
                 CharName(range.first + static_cast<char32_t>(range.count - 1));
    }
    lines.push_back(
        {std::vector<uint8_t>(at, at + kPixtrateFontRangeBytes), comment});
  }
  // AddGlyph fills codes and the 7-byte entries in glyph_bytes together, so index g means the same
  // glyph in both.
  for (size_t g = 0; g < font.codes.size(); ++g) {
    const auto at = font.glyph_bytes.begin() +
                    static_cast<std::ptrdiff_t>(g * kPixtrateFontGlyphBytes);
    lines.push_back({std::vector<uint8_t>(at, at + kPixtrateFontGlyphBytes),
                     CharName(font.codes[g])});
  }
  constexpr size_t kPerLine = 11;
  for (size_t b = 0; b < font.bitmaps.size(); b += kPerLine) {
    const auto at = font.bitmaps.begin() + static_cast<std::ptrdiff_t>(b);
    // The last line takes what is left: 25 bytes make lines of 11, 11 and 3.
    const size_t n = std::min(kPerLine, font.bitmaps.size() - b);
    lines.push_back(
        {std::vector<uint8_t>(at, at + static_cast<std::ptrdiff_t>(n)),
         b == 0 ? "bitmaps" : ""});
  }
  out.Put("const uint8_t " + std::string(name) + "[]" +
          (storage == Storage::kProgmem ? " PROGMEM" : "") + " = {\r\n");
  out.Put(
      "  // header: depth, line height, ranges (16 bits), glyphs (16 bits)\r\n"
      "  // ranges: first code (24 bits), count (16 bits)\r\n"
      "  // glyphs: bitmap offset (16 bits), width, height, left, top, "
      "advance\r\n");
  WriteLines(lines, out);
  out.Put("};\r\n");
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/font/char_list.h"
#include "core/font/font_readers.h"

namespace pixtrate {
namespace {

constexpr size_t kHeaderBytes = 23;

struct Header {
  int run_zeros, run_ones, width, height, x, y, advance;
  int ascent, descent;
};

int SignedByte(uint8_t byte) { return byte > 127 ? byte - 256 : byte; }

// The header, when the format allows it: a box mode of 0 to 3, run widths
// of 1 to 8 bits, field widths of at most 8 (the library reads no more)
// and the signed fields at least 1. Text strings fail this at once.
std::optional<Header> HeaderOf(const std::vector<uint8_t>& font) {
  if (font.size() < kHeaderBytes + 2 || font[1] > 3) return std::nullopt;
  for (size_t i = 2; i <= 8; ++i) {
    const bool signed_field = i >= 6;
    const bool runs = i <= 3;
    if (font[i] > 8 || font[i] < (signed_field || runs ? 1 : 0)) {
      return std::nullopt;
    }
  }
  return Header{font[2],
                font[3],
                font[4],
                font[5],
                font[6],
                font[7],
                font[8],
                SignedByte(font[13]),
                SignedByte(font[14])};
}

// Bits least significant first, as the library reads them, within one
// glyph's bytes.
class BitReader {
 public:
  BitReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool Unsigned(int count, int* value) {
    *value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      if (bit_ / 8 >= size_) return false;
      *value |= ((bytes_[bit_ / 8] >> (bit_ % 8)) & 1) << i;
    }
    return true;
  }
  bool Signed(int count, int* value) {
    if (!Unsigned(count, value)) return false;
    *value -= 1 << (count - 1);
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t bit_ = 0;
};

// The runs of a glyph's box, decoded as the library draws them.
std::string ReadRuns(BitReader& bits, const Header& h, Glyph& glyph) {
  const size_t area = static_cast<size_t>(glyph.width) * glyph.height;
  glyph.pixels.assign(area, 0);
  size_t position = 0;
  for (;;) {
    int zeros, ones, more = 1;
    if (!bits.Unsigned(h.run_zeros, &zeros) ||
        !bits.Unsigned(h.run_ones, &ones)) {
      return "its runs reach past its size";
    }
    while (more == 1) {
      position += static_cast<size_t>(zeros);
      for (int i = 0; i < ones; ++i, ++position) {
        if (position >= area) return "its ink reaches past its box";
        glyph.pixels[position] = 1;
      }
      if (!bits.Unsigned(1, &more)) return "its runs reach past its size";
    }
    if (position > area) return "its paper reaches past its box";
    if (position == area) return {};
  }
}

// The glyph whose fields are `bytes`: the box of its ink, placed as the
// library places it (its bottom row `y` above the baseline).
std::string ReadGlyph(const uint8_t* bytes, size_t size, const Header& h,
                      Glyph& glyph) {
  BitReader bits(bytes, size);
  int x, y;
  if (!bits.Unsigned(h.width, &glyph.width) ||
      !bits.Unsigned(h.height, &glyph.height) || !bits.Signed(h.x, &x) ||
      !bits.Signed(h.y, &y) || !bits.Signed(h.advance, &glyph.advance)) {
    return "its fields reach past its size";
  }
  glyph.left = x;
  glyph.top = y + glyph.height;
  if (glyph.width == 0) {
    glyph.height = 0;  // the library draws nothing and reads no runs
    return {};
  }
  return ReadRuns(bits, h, glyph);
}

// Walks glyphs from `at` to the end marker: codes of `code_bytes` bytes,
// then the size byte that steps to the next.
std::string WalkGlyphs(const std::vector<uint8_t>& font, size_t at,
                       size_t code_bytes, const Header& h, GlyphSet& glyphs) {
  for (;;) {
    // One byte codes end at a size of 0, two byte ones at a code of 0.
    if (at + 2 > font.size()) return "its glyphs run past its end";
    const char32_t code =
        code_bytes == 1 ? font[at] : char32_t{font[at]} << 8 | font[at + 1];
    if (code_bytes == 1 ? font[at + 1] == 0 : code == 0) return {};
    if (at + code_bytes + 1 > font.size()) {
      return "its glyphs run past its end";
    }
    const size_t size = font[at + code_bytes];
    if (size < code_bytes + 1 || at + size > font.size()) {
      return "glyph " + CharName(code) + " reaches past the font's end";
    }
    if (!glyphs.glyphs.empty() && code <= glyphs.glyphs.back().code) {
      return "glyph " + CharName(code) + " comes after " +
             CharName(glyphs.glyphs.back().code);
    }
    Glyph glyph;
    glyph.code = code;
    const std::string why = ReadGlyph(font.data() + at + code_bytes + 1,
                                      size - code_bytes - 1, h, glyph);
    if (!why.empty()) return "glyph " + CharName(code) + ": " + why;
    glyphs.glyphs.push_back(std::move(glyph));
    at += size;
  }
}

// Where the glyphs past 255 start: after the lookup table, whose last
// entry's code is 0xFFFF; its first entry steps to the first group.
std::optional<size_t> WideStart(const std::vector<uint8_t>& font) {
  const size_t table = kHeaderBytes + (size_t{font[21]} << 8 | font[22]);
  for (size_t at = table; at + 4 <= font.size(); at += 4) {
    if ((font[at + 2] << 8 | font[at + 3]) == 0xFFFF) {
      return table + (size_t{font[table]} << 8 | font[table + 1]);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<FontFound> ReadU8g2Font(const CodeFile& file,
                                      std::string_view name,
                                      std::string* problem) {
  for (const FoundString& string : file.strings) {
    if (!name.empty() && string.name != name) continue;
    const std::optional<Header> header = HeaderOf(string.bytes);
    if (!header) continue;
    FontFound font;
    font.name = string.name;
    font.glyphs.levels = 2;
    // The library keeps no line height; its sketches step by the ascent
    // of 'A' and the descent of 'g', getAscent() - getDescent().
    font.glyphs.line_height = header->ascent - header->descent;
    std::string why =
        WalkGlyphs(string.bytes, kHeaderBytes, 1, *header, font.glyphs);
    const std::optional<size_t> wide = WideStart(string.bytes);
    if (why.empty() && !wide)
      why = "its lookup table of codes past 255 has no end";
    if (why.empty())
      why = WalkGlyphs(string.bytes, *wide, 2, *header, font.glyphs);
    if (!why.empty()) {
      *problem = "the u8g2 font " + font.name + ": " + why;
      return std::nullopt;
    }
    return font;
  }
  return std::nullopt;
}

}  // namespace pixtrate

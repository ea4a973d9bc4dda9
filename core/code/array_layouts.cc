// SPDX-License-Identifier: MIT
#include "core/code/array_layouts.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pixtrate {
namespace {

// Eight 0/1 values gathered into one byte. Two 64-bit loads hold four values
// each in 16-bit lanes; `lo | hi << 8` puts value perm[j] = {0, 4, 1, 5, 2,
// 6, 3, 7}[j] into byte j, and one multiplication moves bit 8j to bit
// 56 + (its place in the byte). The products of the other bits land below
// bit 56 or above bit 63, each on a bit of its own, so nothing carries.
inline uint64_t Interleave8(const uint16_t* values) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t lo, hi;
    std::memcpy(&lo, values, 8);
    std::memcpy(&hi, values + 4, 8);
    return lo | hi << 8;
  } else {
    constexpr int kPerm[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    uint64_t word = 0;
    for (int j = 0; j < 8; ++j) word |= uint64_t{values[kPerm[j]]} << (8 * j);
    return word;
  }
}

// Value i in bit i: bit 8j goes to 56 + perm[j].
inline unsigned Pack8Lsb(const uint16_t* values) {
  constexpr uint64_t kGather = (uint64_t{1} << 56) | (uint64_t{1} << 52) |
                               (uint64_t{1} << 41) | (uint64_t{1} << 37) |
                               (uint64_t{1} << 26) | (uint64_t{1} << 22) |
                               (uint64_t{1} << 11) | (uint64_t{1} << 7);
  return static_cast<unsigned>((Interleave8(values) * kGather) >> 56);
}

// Value i in bit 7 - i: bit 8j goes to 63 - perm[j].
inline unsigned Pack8Msb(const uint16_t* values) {
  constexpr uint64_t kGather = (uint64_t{1} << 63) | (uint64_t{1} << 51) |
                               (uint64_t{1} << 46) | (uint64_t{1} << 34) |
                               (uint64_t{1} << 29) | (uint64_t{1} << 17) |
                               (uint64_t{1} << 12) | (uint64_t{1} << 0);
  return static_cast<unsigned>((Interleave8(values) * kGather) >> 56);
}

uint64_t RowBytes(int width, int bits) {
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 7) / 8;
}
uint64_t Pages(int height) { return (static_cast<uint64_t>(height) + 7) / 8; }

// --- pixtrate: one stream of bits, first pixel in bit 0, rows unpadded.

uint64_t StreamLength(int width, int height, int bits) {
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
              static_cast<uint64_t>(bits) +
          7) /
         8;
}

void ArrangeStream(const uint16_t* values, int y, int width, int, int,
                   uint8_t* bitmap) {
  const uint64_t first =
      static_cast<uint64_t>(width) * static_cast<uint64_t>(y);
  uint8_t* out = bitmap + first / 8;
  const unsigned shift = static_cast<unsigned>(first % 8);
  for (int x = 0; x < width; x += 8, ++out) {
    const unsigned bits = Pack8Lsb(values + x) << shift;
    out[0] = static_cast<uint8_t>(out[0] | bits);
    // The byte after holds pixels of this row only when the group spills.
    if (shift + static_cast<unsigned>(std::min(8, width - x)) > 8) {
      out[1] = static_cast<uint8_t>(out[1] | bits >> 8);
    }
  }
}

void UnarrangeStream(const uint8_t* bitmap, int y, int width, int, int,
                     uint16_t* values) {
  uint64_t p = static_cast<uint64_t>(width) * static_cast<uint64_t>(y);
  for (int x = 0; x < width; ++x, ++p) {
    values[x] = static_cast<uint16_t>((bitmap[p / 8] >> (p % 8)) & 1);
  }
}

// --- xbm and msb-rows: rows padded to whole bytes; a byte holds 8 / bits
// values, the first in its low bits (xbm) or its high bits (msb-rows); a
// 16-bit value takes two bytes, low byte first (xbm) or high byte first.

uint64_t RowsLength(int width, int height, int bits) {
  return RowBytes(width, bits) * static_cast<uint64_t>(height);
}

template <bool kMsbFirst>
void ArrangeRows(const uint16_t* values, int y, int width, int, int bits,
                 uint8_t* bitmap) {
  uint8_t* out = bitmap + RowBytes(width, bits) * static_cast<uint64_t>(y);
  switch (bits) {
    case 1:
      for (int x = 0; x < width; x += 8) {
        *out++ = static_cast<uint8_t>(kMsbFirst ? Pack8Msb(values + x)
                                                : Pack8Lsb(values + x));
      }
      return;
    case 8:
      for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(values[x]);
      return;
    case 16:
      for (int x = 0; x < width; ++x) {
        const unsigned v = values[x];
        out[2 * x + (kMsbFirst ? 1 : 0)] = static_cast<uint8_t>(v);
        out[2 * x + (kMsbFirst ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
      }
      return;
    default: {  // 2 or 4
      const int per_byte = 8 / bits;
      for (int x = 0; x < width; x += per_byte) {
        unsigned byte = 0;
        for (int i = 0; i < per_byte; ++i) {
          const int place = kMsbFirst ? 8 - (i + 1) * bits : i * bits;
          byte |= unsigned{values[x + i]} << place;
        }
        *out++ = static_cast<uint8_t>(byte);
      }
      return;
    }
  }
}

template <bool kMsbFirst>
void UnarrangeRows(const uint8_t* bitmap, int y, int width, int, int bits,
                   uint16_t* values) {
  const uint8_t* in = bitmap + RowBytes(width, bits) * static_cast<uint64_t>(y);
  if (bits == 16) {
    for (int x = 0; x < width; ++x) {
      const unsigned first = in[2 * x], second = in[2 * x + 1];
      values[x] = static_cast<uint16_t>(kMsbFirst ? first << 8 | second
                                                  : second << 8 | first);
    }
    return;
  }
  const int per_byte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const int i = x % per_byte;
    const int place = kMsbFirst ? 8 - (i + 1) * bits : i * bits;
    values[x] = static_cast<uint16_t>((in[x / per_byte] >> place) & mask);
  }
}

// --- pages (and the sprite's bitmap): a byte per column and 8 rows, the
// top row of the page in bit 0.

uint64_t PagesLength(int width, int height, int) {
  return static_cast<uint64_t>(width) * Pages(height);
}

void ArrangePages(const uint16_t* values, int y, int width, int, int,
                  uint8_t* bitmap) {
  uint8_t* page =
      bitmap + static_cast<uint64_t>(y / 8) * static_cast<uint64_t>(width);
  const unsigned bit = static_cast<unsigned>(y & 7);
  for (int x = 0; x < width; ++x) {
    page[x] = static_cast<uint8_t>(page[x] | values[x] << bit);
  }
}

void UnarrangePages(const uint8_t* bitmap, int y, int width, int, int,
                    uint16_t* values) {
  const uint8_t* page =
      bitmap + static_cast<uint64_t>(y / 8) * static_cast<uint64_t>(width);
  for (int x = 0; x < width; ++x) {
    values[x] = static_cast<uint16_t>((page[x] >> (y & 7)) & 1);
  }
}

// --- words: one 16-bit entry per pixel, row-major.

uint64_t WordsLength(int width, int height, int) {
  return 2 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

void ArrangeWords(const uint16_t* values, int y, int width, int, int,
                  uint8_t* bitmap) {
  uint8_t* out = bitmap + WordsLength(width, y, 16);
  for (int x = 0; x < width; ++x) {
    out[2 * x] = static_cast<uint8_t>(values[x]);
    out[2 * x + 1] = static_cast<uint8_t>(values[x] >> 8);
  }
}

void UnarrangeWords(const uint8_t* bitmap, int y, int width, int, int,
                    uint16_t* values) {
  const uint8_t* in = bitmap + WordsLength(width, y, 16);
  for (int x = 0; x < width; ++x) {
    values[x] = static_cast<uint16_t>(in[2 * x] | in[2 * x + 1] << 8);
  }
}

constexpr unsigned Widths(std::initializer_list<int> bits) {
  unsigned mask = 0;
  for (int b : bits) mask |= 1u << b;
  return mask;
}

constexpr LayoutRow kLayouts[] = {
    {BitLayout::kPixtrate, "pixtrate",
     "16-bit width and height, then one bit stream, first pixel in bit 0; "
     "read by pixtrate_image.h",
     4, 8, Widths({1}), StreamLength, ArrangeStream, UnarrangeStream},
    {BitLayout::kXbm, "xbm",
     "rows padded to bytes, first pixel in the low bits: u8g2 drawXBMP, "
     "Adafruit GFX drawXBitmap, X bitmap files",
     0, 8, Widths({1, 2, 4, 8, 16}), RowsLength, ArrangeRows<false>,
     UnarrangeRows<false>},
    {BitLayout::kMsbRows, "msb-rows",
     "rows padded to bytes, first pixel in the high bits: Adafruit GFX "
     "drawBitmap and drawGrayscaleBitmap, SSD1322/SSD1327 buffers, SPI "
     "colour displays",
     0, 8, Widths({1, 2, 4, 8, 16}), RowsLength, ArrangeRows<true>,
     UnarrangeRows<true>},
    {BitLayout::kPages, "pages",
     "vertical bytes, 8 rows to a page, top row in bit 0: SSD1306, SH1106 "
     "and PCD8544 buffers",
     0, 8, Widths({1}), PagesLength, ArrangePages, UnarrangePages},
    {BitLayout::kSprite, "sprite",
     "width and height bytes, then pages: Arduboy Sprites; sides up to 255", 2,
     8, Widths({1}), PagesLength, ArrangePages, UnarrangePages},
    {BitLayout::kWords, "words",
     "uint16_t entries, one per pixel, row-major: Adafruit GFX "
     "drawRGBBitmap, LVGL",
     0, 16, Widths({16}), WordsLength, ArrangeWords, UnarrangeWords},
};
static_assert(RowsFollowTheirEnum(kLayouts));

}  // namespace

std::span<const LayoutRow> LayoutTable() { return kLayouts; }

const LayoutRow& LayoutOf(BitLayout layout) {
  return kLayouts[static_cast<size_t>(layout)];
}

std::string_view NameOf(BitLayout layout) { return LayoutOf(layout).name; }
std::optional<BitLayout> LayoutNamed(std::string_view name) {
  return ValueNamed(LayoutTable(), name);
}
std::string LayoutNameList() { return NameListOf(LayoutTable()); }

std::string LayoutSizeProblem(BitLayout layout, int width, int height) {
  if (layout != BitLayout::kSprite ||
      (width <= kMaxSpriteSide && height <= kMaxSpriteSide)) {
    return {};
  }
  return "the sprite layout holds at most " + std::to_string(kMaxSpriteSide) +
         " x " + std::to_string(kMaxSpriteSide) + " pixels; the picture is " +
         std::to_string(width) + " x " + std::to_string(height);
}

std::vector<uint8_t> SizeEntries(BitLayout layout, int width, int height) {
  switch (LayoutOf(layout).size_bytes) {
    case 4:
      return {static_cast<uint8_t>(width & 0xFF),
              static_cast<uint8_t>((width >> 8) & 0xFF),
              static_cast<uint8_t>(height & 0xFF),
              static_cast<uint8_t>((height >> 8) & 0xFF)};
    case 2:
      return {static_cast<uint8_t>(width & 0xFF),
              static_cast<uint8_t>(height & 0xFF)};
    default:
      return {};
  }
}

}  // namespace pixtrate

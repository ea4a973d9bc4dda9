// SPDX-License-Identifier: MIT
// What the BMP reader shares with the icon reader, whose bitmap entries are
// BMP pixels without the file header. The BMP reader itself is kBmpReaderRow
// in reader_table.h.
#ifndef PIXTRATE_INPUT_BMP_READER_H_
#define PIXTRATE_INPUT_BMP_READER_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "input/image_decoder.h"

namespace pixtrate {

// Brings a channel value of `bits` bits to 8 bits. Narrower channels repeat
// their bits downwards, so the largest value becomes 255; wider ones keep
// their top 8 bits.
inline uint8_t Widen(uint32_t value, int bits) {
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  uint32_t result = value << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) result |= result >> bits;
  return static_cast<uint8_t>(result);
}

// One bit-field channel: its mask, where it starts and how wide it is. A
// channel whose mask is 0 reads as 0.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::array<uint8_t, 256> widened{};  // for channels of up to 8 bits

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = 32 - std::countl_zero(mask) - shift;
    if (bits <= 8) {
      for (uint32_t v = 0; v < (1u << bits); ++v) widened[v] = Widen(v, bits);
    }
  }
  uint8_t Read(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    return bits <= 8 ? widened[v] : Widen(v, bits);
  }
};

// Everything the header, masks and palette say about the pixels.
struct Bitmap {
  int width = 0;
  int height = 0;  // picture rows, without the AND mask of icon bitmaps
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = 0;
  Channel red, green, blue, alpha;
  // Palette as blue, green, red, alpha bytes; entries the file lacks stay
  // opaque black, so indices past a short palette give black.
  std::array<uint32_t, 256> palette{};
  size_t pixel_offset = 0;  // from the start of the bytes parsed
  size_t pixel_bytes_declared = 0;
  // Icon bitmaps: offset of the first byte after the colour pixels, where
  // the AND mask begins.
  size_t mask_offset = 0;
};

// A bitmap as icon files store it: an info header without file header, its
// height counting the colour rows and the AND-mask rows together, then the
// palette or masks, then the colour pixels.
bool ParseIconBitmap(std::span<const uint8_t> entry, Bitmap* bmp,
                     LoadFailure* failure);

// Writes the pixels into a zeroed target of 3 or 4 bytes per pixel; a
// 4-byte target gets the pixels' own alpha, or 255 where they have none.
// Pixels the bytes do not hold stay 0. False when the data ended early.
bool DecodeBitmapPixels(std::span<const uint8_t> bytes, const Bitmap& bmp,
                        uint8_t* pixels, size_t stride, int bytes_per_pixel,
                        int flags);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_BMP_READER_H_

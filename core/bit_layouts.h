// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_BIT_LAYOUTS_H_
#define PIXTRATE_CORE_BIT_LAYOUTS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/output_options.h"

namespace pixtrate {

// The bytes before the bitmap that give the size: 16-bit little-endian
// width and height for kPixtrate, one byte each for kSprite, none else.
std::vector<uint8_t> SizeHeader(BitLayout layout, int width, int height);
size_t SizeHeaderLength(BitLayout layout);

// The number of bitmap bytes (after the size header) of a width x height
// picture.
uint64_t BitmapLength(BitLayout layout, int width, int height);

// Packs rows of dark flags (1 = dark, 0 = light), top to bottom, into the
// layout's bitmap bytes: 1 bit = dark in every layout.
class BitPacker {
 public:
  BitPacker(BitLayout layout, int width, int height);

  // The room a row's `dark` flags need: `width` entries and 7 more, which
  // the packer may read and which must then be 0.
  static size_t FlagRoom(int width) { return static_cast<size_t>(width) + 7; }

  // Adds the next row and appends to `out` the bytes it completes. Rows of
  // the pages layouts come out a page (8 rows) at a time.
  void AddRow(const uint8_t* dark, std::vector<uint8_t>& out);
  // Appends what the last row left unfinished (an incomplete byte, a page
  // of fewer than 8 rows).
  void Finish(std::vector<uint8_t>& out);

 private:
  BitLayout layout_;
  int width_;
  int height_;
  int y_ = 0;
  // kPixtrate: bits of the next byte that rows already filled.
  unsigned carry_ = 0;
  int carry_bits_ = 0;
  // Pages: the page being filled, one byte per column.
  std::vector<uint8_t> page_;
};

// The dark flags (width * height, in reading order, 1 = dark) that
// `bitmap` holds in `layout`; the inverse of BitPacker. `bitmap` must hold
// at least BitmapLength bytes; more are ignored.
std::vector<uint8_t> UnpackDarkPixels(BitLayout layout,
                                      std::span<const uint8_t> bitmap,
                                      int width, int height);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BIT_LAYOUTS_H_

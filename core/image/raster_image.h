// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_RASTER_IMAGE_H_
#define PIXTRATE_CORE_IMAGE_RASTER_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/base/memory_block.h"

namespace pixtrate {

// Pixel memory, from AllocateBlock.
using PixelMemory = BlockMemory;

// Pictures are stored bottom-up, each row padded to 4 bytes, pixels as
// blue, green, red (, alpha) with straight (not premultiplied) alpha.
struct PixelLayout {
  int width = 0;
  int height = 0;
  int depth = 0;  // 24 or 32 bits per pixel
  size_t stride = 0;

  int BytesPerPixel() const { return depth == 32 ? 4 : 3; }
  size_t ByteSize() const { return stride * static_cast<size_t>(height); }
  // Offset of pixel (x, y), y counted from the top.
  size_t Offset(int x, int y) const {
    return static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * static_cast<size_t>(BytesPerPixel());
  }
};

// Stride of a stored row: 24-bit rows are padded to whole 4-byte words.
constexpr size_t StrideFor(int width, int depth) {
  return depth == 32 ? 4 * static_cast<size_t>(width)
                     : (3 * static_cast<size_t>(width) + 3) / 4 * 4;
}

// The largest width or height an image can have: both are 16-bit fields.
inline constexpr int kMaxImageSide = 32767;

// Makes zeroed storage of width x height pixels at depth 24 or 32. Returns an
// empty layout and null memory when a side is outside 1..kMaxImageSide or the
// memory cannot be had.
PixelMemory AllocatePixels(int width, int height, int depth,
                           PixelLayout* layout);

// One image of the table. Every image is a bitmap: icon files, too, are
// read into ordinary 32-bit pictures with alpha.
struct RasterImage {
  PixelMemory pixels;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t depth = 24;
  uint8_t source_depth = 24;

  PixelLayout Layout() const {
    return PixelLayout{width, height, depth, StrideFor(width, depth)};
  }
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_RASTER_IMAGE_H_

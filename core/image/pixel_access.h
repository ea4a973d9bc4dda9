// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_PIXEL_ACCESS_H_
#define PIXTRATE_CORE_IMAGE_PIXEL_ACCESS_H_

#include <cstddef>
#include <cstdint>

#include "core/base/color.h"
#include "core/image/raster_image.h"

namespace pixtrate {

// Direct reads and writes of single pixels of one image, as ColorValues,
// and the address of a row for code that walks whole rows (the code
// generator does). Each is one offset computation and a byte access;
// coordinates are not checked (0 <= x < width, 0 <= y < height is the
// caller's promise). Writes reach the image at once. The access must not
// outlive the image it was opened on.
class PixelAccess {
 public:
  PixelAccess() = default;
  PixelAccess(uint8_t* pixels, const PixelLayout& layout)
      : top_row_(pixels + static_cast<ptrdiff_t>(layout.height - 1) *
                              static_cast<ptrdiff_t>(layout.stride)),
        stride_(static_cast<ptrdiff_t>(layout.stride)),
        bytes_per_pixel_(layout.BytesPerPixel()),
        width_(layout.width),
        height_(layout.height) {}

  bool IsOpen() const { return top_row_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  ColorValue ReadPixel(int x, int y) const {
    const uint8_t* p = At(x, y);
    return MakeColor(p[2], p[1], p[0]);
  }

  // Keeps the alpha byte of a 32-bit pixel; bits 24-31 of c are ignored.
  void WritePixel(int x, int y, ColorValue c) const {
    uint8_t* p = At(x, y);
    p[0] = static_cast<uint8_t>(BlueOf(c));
    p[1] = static_cast<uint8_t>(GreenOf(c));
    p[2] = static_cast<uint8_t>(RedOf(c));
  }

  // The first byte of pixel (x, y); the pixels of a row follow each other
  // left to right, BytesPerPixel() bytes apart.
  uint8_t* PixelAddress(int x, int y) const { return At(x, y); }
  int BytesPerPixel() const { return static_cast<int>(bytes_per_pixel_); }

 private:
  // Rows are stored bottom-up, so row y lies y strides below the top row.
  uint8_t* At(int x, int y) const {
    return top_row_ - y * stride_ + x * bytes_per_pixel_;
  }

  uint8_t* top_row_ = nullptr;
  ptrdiff_t stride_ = 0;
  ptrdiff_t bytes_per_pixel_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_PIXEL_ACCESS_H_

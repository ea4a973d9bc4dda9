// SPDX-License-Identifier: MIT
#include "core/image/raster_image.h"

#include <limits>

namespace pixtrate {

PixelMemory AllocatePixels(int width, int height, int depth,
                           PixelLayout* layout) {
  *layout = PixelLayout{};
  if (width < 1 || height < 1 || width > kMaxImageSide ||
      height > kMaxImageSide || (depth != 24 && depth != 32)) {
    return nullptr;
  }
  const size_t stride = StrideFor(width, depth);
  // 32767 x 32767 x 4 fits in 64 bits; the check keeps 32-bit builds honest.
  if (stride >
      std::numeric_limits<size_t>::max() / static_cast<size_t>(height)) {
    return nullptr;
  }
  const size_t size = stride * static_cast<size_t>(height);
  // Zeroed: a zeroed 24-bit picture is the black image, and decoders leave
  // what they do not write black (and transparent).
  PixelMemory memory(AllocateBlock(size));
  if (!memory) return nullptr;
  *layout = PixelLayout{width, height, depth, stride};
  return memory;
}

}  // namespace pixtrate

#include "core/raster_image.h"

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
  if (stride > std::numeric_limits<size_t>::max() / static_cast<size_t>(height)) {
    return nullptr;
  }
  PixelMemory memory(
      static_cast<uint8_t*>(std::calloc(static_cast<size_t>(height), stride)));
  if (memory) *layout = PixelLayout{width, height, depth, stride};
  return memory;
}

}  // namespace pixtrate

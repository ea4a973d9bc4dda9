#include "core/resample.h"

#include <utility>

#include "core/cubic_resampler.h"
#include "core/smooth_stretch.h"

namespace pixtrate {

bool ResampleImage(ImageTable& table, ImageId id, int width, int height) {
  RasterImage* image = table.Find(id);
  if (image == nullptr || !image->pixels) return false;
  if (width == image->width && height == image->height) return true;

  // A size of 0 or beyond 32767, or no memory, leaves no storage: the image
  // is gone rather than left at a size nobody asked for.
  PixelLayout to_layout;
  PixelMemory pixels = AllocatePixels(width, height, image->depth, &to_layout);
  if (pixels) {
    const PixelLayout from_layout = image->Layout();
    const bool resampled =
        table.ImageHasAlpha(id)
            ? CubicResampler().Resample(image->pixels.get(), from_layout,
                                        pixels.get(), to_layout)
            : SmoothStretch(image->pixels.get(), from_layout, pixels.get(),
                            to_layout);
    if (!resampled) pixels.reset();
  }
  if (!pixels) {
    table.ReleaseImage(id);
    return false;
  }
  image->pixels = std::move(pixels);
  image->width = static_cast<int16_t>(width);
  image->height = static_cast<int16_t>(height);
  return true;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/resample/resample.h"

#include <utility>

#include "core/resample/cubic_resampler.h"
#include "core/resample/smooth_stretch.h"

namespace pixtrate {
namespace {

// The pixels of `from` brought to width x height, or null when a side is
// out of range or memory is short.
PixelMemory Resampled(const RasterImage& from, bool alpha, int width,
                      int height) {
  PixelLayout to_layout;
  PixelMemory pixels = AllocatePixels(width, height, from.depth, &to_layout);
  if (!pixels) return nullptr;
  const PixelLayout from_layout = from.Layout();
  const bool resampled =
      alpha ? CubicResampler().Resample(from.pixels.get(), from_layout,
                                        pixels.get(), to_layout)
            : SmoothStretch(from.pixels.get(), from_layout, pixels.get(),
                            to_layout);
  if (!resampled) return nullptr;
  return pixels;
}

}  // namespace

bool ResampleImage(ImageTable& table, ImageId id, int width, int height) {
  RasterImage* image = table.Find(id);
  if (image == nullptr || !image->pixels) return false;
  if (width == image->width && height == image->height) return true;

  // A size of 0 or beyond 32767, or no memory, leaves no storage: the image
  // is gone rather than left at a size nobody asked for.
  PixelMemory pixels =
      Resampled(*image, table.ImageHasAlpha(id), width, height);
  if (!pixels) {
    table.ReleaseImage(id);
    return false;
  }
  image->pixels = std::move(pixels);
  image->width = static_cast<int16_t>(width);
  image->height = static_cast<int16_t>(height);
  return true;
}

bool ResampleCopy(ImageTable& table, ImageId source, ImageId target, int width,
                  int height) {
  const RasterImage* from = table.Find(source);
  if (from == nullptr || !from->pixels || target < 0) return false;
  if (target == source) return ResampleImage(table, target, width, height);
  if (width == from->width && height == from->height) {
    return table.DuplicateImage(source, target) == target;
  }
  // The target's old picture goes first, so that at most the source and
  // the new picture are held at once.
  table.ReleaseImage(target);
  RasterImage copy;
  copy.pixels = Resampled(*from, table.ImageHasAlpha(source), width, height);
  if (!copy.pixels) return false;
  copy.width = static_cast<int16_t>(width);
  copy.height = static_cast<int16_t>(height);
  copy.depth = from->depth;
  copy.source_depth = from->source_depth;
  return table.Store(target, std::move(copy));
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_PICTURE_LIMITS_H_
#define PIXTRATE_INPUT_PICTURE_LIMITS_H_

#include <cstdint>

#include "core/image/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

// Fuzz builds lower the pixel budget so that a tiny input announcing a huge
// picture is refused instead of spending the fuzzer's memory and time.
#ifdef PIXTRATE_FUZZ_MAX_PIXELS
inline constexpr uint64_t kPixelBudget = PIXTRATE_FUZZ_MAX_PIXELS;
#else
inline constexpr uint64_t kPixelBudget = kMaxPixels;
#endif

// The size check every decoder makes in its probe, from the header alone and
// before anything of the picture's size is allocated: the image record keeps
// width and height in 16 bits, and larger pictures are a decompression bomb.
inline LoadFailure CheckPictureSize(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) return LoadFailure::kBadHeader;
  if (width > kMaxImageSide || height > kMaxImageSide ||
      width * height > kPixelBudget) {
    return LoadFailure::kTooLarge;
  }
  return LoadFailure::kNone;
}

inline bool AcceptPictureSize(DecodeState& state, uint64_t width,
                              uint64_t height) {
  const LoadFailure failure = CheckPictureSize(width, height);
  if (failure == LoadFailure::kNone) return true;
  state.failure = failure;
  return false;
}

// Where picture row y (counted from the top) is stored in the target.
inline uint8_t* TargetRow(uint8_t* pixels, size_t stride, int height, int y,
                          int flags) {
  const int stored = (flags & RowsBottomUp) ? height - 1 - y : y;
  return pixels + static_cast<size_t>(stored) * stride;
}

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_PICTURE_LIMITS_H_

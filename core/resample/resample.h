// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_RESAMPLE_H_
#define PIXTRATE_CORE_RESAMPLE_RESAMPLE_H_

#include "core/image/image_table.h"

namespace pixtrate {

// Brings the image to width x height in place, smoothly: 32-bit images
// (alpha) through the cubic resampler, 24-bit images through the smoothing
// stretch. The same size changes nothing. On failure (a size of 0, no memory)
// the image is gone from the table. Depth and source depth are kept.
bool ResampleImage(ImageTable& table, ImageId id, int width, int height);

// Puts into the target slot what DuplicateImage(source, target) followed by
// ResampleImage(target, width, height) would leave there, without ever
// holding a full-size copy of the source. A missing source, or a target
// that is no slot, changes nothing and returns false.
bool ResampleCopy(ImageTable& table, ImageId source, ImageId target, int width,
                  int height);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_RESAMPLE_H_

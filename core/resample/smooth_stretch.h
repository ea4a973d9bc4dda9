// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_SMOOTH_STRETCH_H_
#define PIXTRATE_CORE_RESAMPLE_SMOOTH_STRETCH_H_

#include <cstdint>

#include "core/image/raster_image.h"

namespace pixtrate {

// Stretches a 24-bit picture smoothly onto new 24-bit storage, each axis on
// its own. An axis that shrinks averages: every output pixel is the mean of
// the input area it covers, partly covered pixels weighted by the part, so
// fine detail keeps its average darkness (a 4 x 4 picture shrunk to 2 x 2
// gives the rounded mean of each 2 x 2 block). An axis that grows
// interpolates linearly between the two nearest pixel centres and repeats
// the edge pixels beyond the outermost centres. An axis that keeps its
// length is copied. The first pass keeps 1/256 steps, so the result is
// rounded (half up) once. False when memory cannot be had.
bool SmoothStretch(const uint8_t* from, const PixelLayout& from_layout,
                   uint8_t* to, const PixelLayout& to_layout);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_SMOOTH_STRETCH_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_CUBIC_RESAMPLER_H_
#define PIXTRATE_CORE_RESAMPLE_CUBIC_RESAMPLER_H_

#include <cstdint>

#include "core/image/raster_image.h"

namespace pixtrate {

// Resamples 32-bit pictures with the Mitchell-Netravali cubic (B = C = 1/3)
// in two separable passes. Blue, green, red and alpha are filtered alike and
// on their own (colour is not premultiplied), with double weights and sums,
// so the result is the same bytes on every machine. Both passes always run:
// a pass at scale 1 still smooths (weights 1/18, 8/9, 1/18).
class CubicResampler {
 public:
  // Fills `to` (storage of layout to_layout, 32 bits) from `from`. False
  // when the intermediate picture or a weight table cannot be allocated;
  // `to` then holds nothing useful.
  bool Resample(const uint8_t* from, const PixelLayout& from_layout,
                uint8_t* to, const PixelLayout& to_layout) const;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_CUBIC_RESAMPLER_H_

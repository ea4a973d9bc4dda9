// SPDX-License-Identifier: MIT
#include "core/resample/cubic_resampler.h"

#include "core/resample/resample_kernels.h"

namespace pixtrate {

bool CubicResampler::Resample(const uint8_t* from,
                              const PixelLayout& from_layout, uint8_t* to,
                              const PixelLayout& to_layout) const {
  using resample_internal::Plane;
  // Rows are walked in stored order, so sample 0 of a column is the bottom
  // row. The filter's weights are not exactly mirror-symmetric in doubles,
  // so walking from the top would change bytes.
  return resample_internal::RunTwoPasses(
      resample_internal::CubicPasses(),
      Plane{const_cast<uint8_t*>(from), from_layout.stride}, from_layout.width,
      from_layout.height, Plane{to, to_layout.stride}, to_layout.width,
      to_layout.height);
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/resample/smooth_stretch.h"

#include "core/resample/resample_kernels.h"

namespace pixtrate {

// Runs the two-pass driver with the stretch passes from one picture's rows to the other's, at the
// default band size and thread count.
bool SmoothStretch(const uint8_t* from, const PixelLayout& from_layout,
                   uint8_t* to, const PixelLayout& to_layout) {
  using resample_internal::Plane;
  // Plane holds a mutable pointer for input and output alike, hence the const_cast; the passes
  // only read through `from`.
  return resample_internal::RunTwoPasses(
      resample_internal::StretchPasses(),
      Plane{const_cast<uint8_t*>(from), from_layout.stride}, from_layout.width,
      from_layout.height, Plane{to, to_layout.stride}, to_layout.width,
      to_layout.height);
}

}  // namespace pixtrate

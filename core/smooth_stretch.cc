#include "core/smooth_stretch.h"

#include "core/resample_passes.h"
#include "core/weight_table.h"

namespace pixtrate {

bool SmoothStretch(const uint8_t* from, const PixelLayout& from_layout,
                   uint8_t* to, const PixelLayout& to_layout) {
  using namespace resample_internal;
  const Plane source{const_cast<uint8_t*>(from), from_layout.stride};
  const Plane target{to, to_layout.stride};
  return RunTwoPasses<Bgr8, Wide16, Bgr8FromWide>(
      BuildStretchWeights, source, from_layout.width, from_layout.height,
      target, to_layout.width, to_layout.height);
}

}  // namespace pixtrate

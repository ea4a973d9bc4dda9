#include "core/cubic_resampler.h"

#include "core/resample_passes.h"
#include "core/weight_table.h"

namespace pixtrate {

bool CubicResampler::Resample(const uint8_t* from,
                              const PixelLayout& from_layout, uint8_t* to,
                              const PixelLayout& to_layout) const {
  using namespace resample_internal;
  // Rows are walked in stored order, so sample 0 of a column is the bottom
  // row. The filter's weights are not exactly mirror-symmetric in doubles,
  // so walking from the top would change bytes.
  const Plane source{const_cast<uint8_t*>(from), from_layout.stride};
  const Plane target{to, to_layout.stride};
  return RunTwoPasses<Bgra8, Bgra8, Bgra8>(
      BuildCubicWeights, source, from_layout.width, from_layout.height, target,
      to_layout.width, to_layout.height);
}

}  // namespace pixtrate

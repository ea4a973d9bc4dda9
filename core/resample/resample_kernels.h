// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_RESAMPLE_KERNELS_H_
#define PIXTRATE_CORE_RESAMPLE_RESAMPLE_KERNELS_H_

// The machinery behind the cubic resampler and the smoothing stretch: pass
// functions that walk lines with a weight table, and the driver that runs
// two of them through one intermediate picture. Internal to core/.

#include <cstddef>
#include <cstdint>

#include "core/resample/resample_plane.h"

namespace pixtrate::resample_internal {

// The passes for the widest vector unit this CPU has. Every version adds
// the same products in the same order, so they give the same bytes.
PassSet CubicPasses();
PassSet StretchPasses();

// The versions themselves, for tests. The AVX2 ones only where
// CpuHasAvx2().
bool CpuHasAvx2();
PassSet CubicPassesBaseline();
PassSet StretchPassesBaseline();
PassSet CubicPassesAvx2();
PassSet StretchPassesAvx2();

// The threads a resampling takes: 2 where there are two cores or more.
int ResampleThreads();
// The output pixels from which the rows are shared out between threads.
inline constexpr int64_t kRowsSharedFrom = int64_t{1} << 18;

// How much of the intermediate picture is held at once, unless a single
// output row needs more rows than fit.
inline constexpr size_t kIntermediateBandBytes = size_t{1} << 20;

// Resamples a w x h picture to new_w x new_h in two passes through an
// intermediate picture. The first pass runs into the smaller of the two
// possible intermediates: vertical first when w x new_h < new_w x h,
// horizontal first otherwise. The intermediate is made and used a band of
// rows at a time, about `band_bytes` of it, so it never needs the memory
// of a whole picture (16-bit channels would take several times the
// picture's own); every sample is the same sum in the same order as with
// the whole of it. With `threads` of 2 and more, a large picture's rows are
// made in two halves at once, to the same bytes. False when memory cannot
// be had.
bool RunTwoPasses(const PassSet& passes, const Plane& from, int w, int h,
                  const Plane& to, int new_w, int new_h,
                  size_t band_bytes = kIntermediateBandBytes,
                  int threads = ResampleThreads());

}  // namespace pixtrate::resample_internal

#endif  // PIXTRATE_CORE_RESAMPLE_RESAMPLE_KERNELS_H_

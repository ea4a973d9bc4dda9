#ifndef PIXTRATE_CORE_RESAMPLE_KERNELS_H_
#define PIXTRATE_CORE_RESAMPLE_KERNELS_H_

// The machinery behind the cubic resampler and the smoothing stretch: pass
// functions that walk lines with a weight table, and the driver that runs
// two of them through one intermediate picture. Internal to core/.

#include <cstddef>
#include <cstdint>

#include "core/weight_table.h"

namespace pixtrate::resample_internal {

// A picture's memory as rows of bytes.
struct Plane {
  uint8_t* data = nullptr;
  size_t stride = 0;
  uint8_t* Row(int y) const { return data + static_cast<size_t>(y) * stride; }
};

// Resamples `lines` lines of `from` into `to` with the table: rows for a
// horizontal pass, columns for a vertical one.
using PassFunction = void (*)(const WeightTable& table, const Plane& from,
                              const Plane& to, int lines);
using TableBuilder = bool (*)(int inputs, int outputs, WeightTable* table);

// The four passes of one resampler: from the picture into the intermediate,
// and from the intermediate into the new storage.
struct PassSet {
  TableBuilder build;
  size_t intermediate_pixel_bytes;
  PassFunction horizontal_in;
  PassFunction vertical_in;
  PassFunction horizontal_out;
  PassFunction vertical_out;
};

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

// Resamples a w x h picture to new_w x new_h in two passes through one
// intermediate picture. The first pass runs into the smaller of the two
// possible intermediates: vertical first when w x new_h < new_w x h,
// horizontal first otherwise. Each pass builds its own weight table; the
// first one's is freed before the second is built. False when memory cannot
// be had.
bool RunTwoPasses(const PassSet& passes, const Plane& from, int w, int h,
                  const Plane& to, int new_w, int new_h);

}  // namespace pixtrate::resample_internal

#endif  // PIXTRATE_CORE_RESAMPLE_KERNELS_H_

// SPDX-License-Identifier: MIT
#include "core/resample/resample_kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "core/base/memory_block.h"
#include "core/base/side_by_side.h"
#include "core/resample/resample_passes.h"

namespace pixtrate::resample_internal {
bool CpuHasAvx2() {
  // Also checks that the system saves the wide registers.
#if defined(__x86_64__) || defined(__i386__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2;
#else
  return false;
#endif
}

PassSet CubicPassesBaseline() { return kCubicPassSet; }
PassSet StretchPassesBaseline() { return kStretchPassSet; }

PassSet CubicPasses() {
  return CpuHasAvx2() ? CubicPassesAvx2() : CubicPassesBaseline();
}

PassSet StretchPasses() {
  return CpuHasAvx2() ? StretchPassesAvx2() : StretchPassesBaseline();
}

namespace {

// What every band of one resampling shares.
struct TwoPasses {
  const PassSet& passes;
  const WeightTable& horizontal;
  const WeightTable& vertical;
  bool vertical_first;
  Plane from;
  int w;
  Plane to;
  int new_w;
  size_t stride;  // of an intermediate row
  int band_rows;
};

// Output rows row_begin .. row_end - 1, through a band of their own.
bool RunRows(const TwoPasses& run, int row_begin, int row_end) {
  const PassSet& passes = run.passes;
  const size_t stride = run.stride;
  const int band_rows = run.band_rows;
  BlockMemory memory(AllocateBlock(stride * static_cast<size_t>(band_rows)));
  if (!memory) return false;
  uint8_t* const band = memory.get();

  if (run.vertical_first) {
    // Output row i of the vertical pass is intermediate row i: each band of
    // them is made and then resampled along the rows into the result.
    for (int first = row_begin; first < row_end; first += band_rows) {
      const int end = std::min(row_end, first + band_rows);
      passes.vertical_in(run.vertical, run.from, Plane{band, stride, first},
                         run.w, first, end);
      passes.horizontal_out(run.horizontal, Plane{band, stride},
                            Plane{run.to.Row(first), run.to.stride},
                            end - first);
    }
    return true;
  }

  // Horizontal first: the band holds intermediate rows held_first to
  // held_end - 1 and takes as many output rows as their rows fit. Rows that
  // the next output rows still read move to the front instead of being
  // made again.
  const WeightTable& vertical = run.vertical;
  int held_first = 0, held_end = 0;
  for (int first = row_begin; first < row_end;) {
    int low = vertical.span(first).left, high = vertical.span(first).right;
    int end = first + 1;
    for (; end < row_end; ++end) {
      const WeightSpan span = vertical.span(end);
      const int next_low = std::min(low, span.left);
      const int next_high = std::max(high, span.right);
      if (next_high - next_low + 1 > band_rows) break;
      low = next_low;
      high = next_high;
    }
    int made_end = low;
    if (low >= held_first && low < held_end) {
      made_end = std::min(held_end, high + 1);
      std::memmove(band, band + static_cast<size_t>(low - held_first) * stride,
                   static_cast<size_t>(made_end - low) * stride);
    }
    if (made_end <= high) {
      passes.horizontal_in(
          run.horizontal, Plane{run.from.Row(made_end), run.from.stride},
          Plane{band + static_cast<size_t>(made_end - low) * stride, stride},
          high + 1 - made_end);
    }
    held_first = low;
    held_end = high + 1;
    passes.vertical_out(vertical, Plane{band, stride, low}, run.to, run.new_w,
                        first, end);
    first = end;
  }
  return true;
}

}  // namespace

bool RunTwoPasses(const PassSet& passes, const Plane& from, int w, int h,
                  const Plane& to, int new_w, int new_h, size_t band_bytes,
                  int threads) {
  const bool vertical_first =
      static_cast<int64_t>(w) * new_h < static_cast<int64_t>(new_w) * h;
  WeightTable horizontal, vertical;
  if (!passes.build(w, new_w, &horizontal) ||
      !passes.build(h, new_h, &vertical)) {
    return false;
  }
  const int mid_w = vertical_first ? w : new_w;
  const int mid_h = vertical_first ? new_h : h;
  // Sides are at most 32767, so sizes fit a 64-bit size_t.
  const size_t stride =
      static_cast<size_t>(mid_w) * passes.intermediate_pixel_bytes;
  // Horizontal first, one output row reads up to a window of rows.
  const int least_rows = vertical_first ? 1 : vertical.window();
  const int band_rows = static_cast<int>(std::min<size_t>(
      mid_h, std::max<size_t>(band_bytes / stride, least_rows)));
  const TwoPasses run{passes, horizontal, vertical, vertical_first, from,
                      w,      to,         new_w,    stride,         band_rows};

  // Each output row is the same sums in the same order whichever band makes
  // it, so the rows can be shared out: the lower half on a second thread.
  // A few intermediate rows at the seam are made twice. Small pictures are
  // not worth a thread.
  if (threads < 2 || static_cast<int64_t>(new_w) * new_h < kRowsSharedFrom ||
      new_h < 2) {
    return RunRows(run, 0, new_h);
  }
  const int middle = new_h / 2;
  bool upper_done = false, lower_done = false;
  RunSideBySide([&] { upper_done = RunRows(run, 0, middle); },
                [&] { lower_done = RunRows(run, middle, new_h); });
  return upper_done && lower_done;
}

int ResampleThreads() {
  static const int threads = std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  return threads;
}

}  // namespace pixtrate::resample_internal

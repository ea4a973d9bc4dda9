#include "core/resample_kernels.h"

#include <cstdlib>
#include <memory>

#include "core/memory_block.h"
#include "core/resample_passes.h"

namespace pixtrate::resample_internal {
namespace {

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

std::unique_ptr<uint8_t, FreeBytes> AllocateIntermediate(size_t size) {
  return std::unique_ptr<uint8_t, FreeBytes>(AllocateBlock(size));
}

}  // namespace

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

bool RunTwoPasses(const PassSet& passes, const Plane& from, int w, int h,
                  const Plane& to, int new_w, int new_h) {
  const bool vertical_first =
      static_cast<int64_t>(w) * new_h < static_cast<int64_t>(new_w) * h;
  const int mid_w = vertical_first ? w : new_w;
  const int mid_h = vertical_first ? new_h : h;
  // Sides are at most 32767, so the size fits a 64-bit size_t.
  const size_t stride =
      static_cast<size_t>(mid_w) * passes.intermediate_pixel_bytes;
  std::unique_ptr<uint8_t, FreeBytes> memory =
      AllocateIntermediate(stride * static_cast<size_t>(mid_h));
  if (!memory) return false;
  const Plane mid{memory.get(), stride};

  {
    WeightTable table;
    if (vertical_first) {
      if (!passes.build(h, new_h, &table)) return false;
      passes.vertical_in(table, from, mid, w);
    } else {
      if (!passes.build(w, new_w, &table)) return false;
      passes.horizontal_in(table, from, mid, h);
    }
  }
  WeightTable table;
  if (vertical_first) {
    if (!passes.build(w, new_w, &table)) return false;
    passes.horizontal_out(table, mid, to, new_h);
  } else {
    if (!passes.build(h, new_h, &table)) return false;
    passes.vertical_out(table, mid, to, new_w);
  }
  return true;
}

}  // namespace pixtrate::resample_internal

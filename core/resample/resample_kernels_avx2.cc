// SPDX-License-Identifier: MIT
// The pass loops once more for x86 CPUs with AVX2, where the four lanes of
// a pixel fit one register (elsewhere a second copy of the baseline). Only the
// loops below the target switch are built for AVX2; everything included before
// it (the standard library, the weight table) stays baseline code that any
// x86-64 can run, because the linker may pick either copy of such shared inline
// functions.
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/resample/resample_kernels.h"
#include "core/resample/weight_table.h"

#if defined(__x86_64__) || defined(__i386__)
#define PIXTRATE_PASSES_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#endif

#include "core/resample/resample_passes.h"

namespace pixtrate::resample_internal {

PassSet CubicPassesAvx2() { return kCubicPassSet; }
PassSet StretchPassesAvx2() { return kStretchPassSet; }

}  // namespace pixtrate::resample_internal

#if defined(PIXTRATE_PASSES_AVX2)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

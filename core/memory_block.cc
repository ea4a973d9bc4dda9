#include "core/memory_block.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pixtrate {

uint8_t* AllocateBlock(size_t size) {
  constexpr size_t kLargePage = size_t{2} << 20;
  if (size < kLargePage) return static_cast<uint8_t*>(std::malloc(size));
  if (size > SIZE_MAX - kLargePage) return nullptr;
  const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = std::aligned_alloc(kLargePage, rounded);
#if defined(MADV_HUGEPAGE)
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);  // a hint
#endif
  return static_cast<uint8_t*>(memory);
}

}  // namespace pixtrate

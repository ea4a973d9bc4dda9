#include "core/memory_block.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under AddressSanitizer every block comes from the heap, where the
// sanitizer sees its bounds; it does not watch mappings of our own.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define PIXTRATE_MAP_LARGE_BLOCKS 1
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef PIXTRATE_MAP_LARGE_BLOCKS
#endif
#endif
#endif

namespace pixtrate {
namespace {

// Every block follows a header that says how it was had.
struct alignas(64) BlockHeader {
  size_t mapped_length;  // 0 for a block from the heap
};
constexpr size_t kHeader = sizeof(BlockHeader);
static_assert(kHeader == 64);

constexpr size_t kLargePage = size_t{2} << 20;

BlockHeader* HeaderOf(uint8_t* block) {
  return reinterpret_cast<BlockHeader*>(block - kHeader);
}

uint8_t* FromHeap(size_t size) {
  // Exactly size bytes after the header, so that a sanitizer catches the
  // first byte read past the block.
  void* memory = nullptr;
  if (posix_memalign(&memory, kHeader, size + kHeader) != 0) return nullptr;
  auto* bytes = static_cast<uint8_t*>(memory);
  new (memory) BlockHeader{0};
  uint8_t* block = bytes + kHeader;
  std::fill(block, block + size, uint8_t{0});
  return block;
}

#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
// Maps the block on 2 MiB boundaries, so that it can be made of large
// pages: a mapping of one extra large page is cut down to the aligned part.
uint8_t* Mapped(size_t size) {
  const size_t length =
      (size + kHeader + kLargePage - 1) / kLargePage * kLargePage;
  const size_t reserved = length + kLargePage;
  void* memory = mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(memory);
  const uintptr_t address = reinterpret_cast<uintptr_t>(start);
  auto* aligned = reinterpret_cast<uint8_t*>((address + kLargePage - 1) &
                                             ~(uintptr_t{kLargePage} - 1));
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  uint8_t* const end = aligned + length;
  if (end < start + reserved) {
    munmap(end, static_cast<size_t>(start + reserved - end));
  }
#if defined(MADV_HUGEPAGE)
  madvise(aligned, length, MADV_HUGEPAGE);  // a hint
#endif
  new (aligned) BlockHeader{length};  // fresh mappings are already zeroed
  return aligned + kHeader;
}
#endif

}  // namespace

uint8_t* AllocateBlock(size_t size) {
  if (size > SIZE_MAX / 2) return nullptr;
#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
  if (size >= kLargePage) return Mapped(size);
#endif
  return FromHeap(size);
}

void ReleaseBlock(uint8_t* block) {
  if (block == nullptr) return;
  BlockHeader* header = HeaderOf(block);
#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
  if (header->mapped_length != 0) {
    munmap(header, header->mapped_length);
    return;
  }
#endif
  std::free(header);
}

}  // namespace pixtrate

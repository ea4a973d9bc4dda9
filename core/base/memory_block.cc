// SPDX-License-Identifier: MIT
#include "core/base/memory_block.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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
  // A picture's mapping is kept after release for the next of its length;
  // a file's is unmapped at once, so that it is not held beside the picture
  // decoded from it.
  bool keep;
};
constexpr size_t kHeader = sizeof(BlockHeader);
static_assert(kHeader == 64);

constexpr size_t kLargePage = size_t{2} << 20;
// Pictures of a large page and more are mapped on their own. A file's
// bytes are from half a large page on, though they may fill only half of
// it: taking a fresh 4 KiB page costs a fault for each page, and on virtual
// machines such a fault can take 20 us, while one large page is one fault.
// Reading a file of 1.5 MB into 4 KiB pages takes longer than decoding a
// third of it. The file is released as soon as its picture is decoded, so the
// rest of the large page is held only while the picture is made.
constexpr size_t kMappedPicture = kLargePage;
constexpr size_t kMappedFile = kLargePage / 2;
// From this size on, the pages of a block are brought in with one call
// before it is written.
constexpr size_t kPopulatedMinimum = size_t{64} << 10;

#if defined(__linux__)
// Gives `advice` for the pages of `page` bytes (a power of two) that lie
// wholly inside the memory: the rest is shared with other memory.
void AdviseWholePages(void* start, size_t length, uintptr_t page, int advice) {
  const uintptr_t first =
      (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
  const uintptr_t end =
      (reinterpret_cast<uintptr_t>(start) + length) & ~(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, advice);
}
#endif

// Every page of a block that is about to be written whole, in one call
// instead of a fault at the first touch of each page. Only a hint: kernels
// before 5.14 refuse it, and each page then faults at its first touch.
void Populate(void* start, size_t length) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (length < kPopulatedMinimum) return;
  AdviseWholePages(start, length, page, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)length;
#endif
}

BlockHeader* HeaderOf(uint8_t* block) {
  return reinterpret_cast<BlockHeader*>(block - kHeader);
}

uint8_t* FromHeap(size_t size, bool zeroed) {
  // Exactly size bytes after the header, so that a sanitizer catches the
  // first byte read past the block.
  void* memory = nullptr;
  if (posix_memalign(&memory, kHeader, size + kHeader) != 0) return nullptr;
  auto* bytes = static_cast<uint8_t*>(memory);
  new (memory) BlockHeader{0, false};
  uint8_t* block = bytes + kHeader;
  Populate(block, size);
  if (zeroed) std::memset(block, 0, size);
  return block;
}

#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
// The last two released mappings of pictures, kept for the next blocks of
// the same length: pictures of one size come and go in turns (a size change
// replaces the working picture and its preview), and a fresh mapping costs a
// fault for every page on first touch. Only mappings up to a modest size are
// kept.
class SpareMappings {
 public:
  static constexpr size_t kMostKept = size_t{64} << 20;

  // A kept mapping of exactly this length. When there is none, the kept
  // ones are unmapped, so that they are not held beside the new one.
  void* Take(size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Kept& kept : kept_) {
      if (kept.memory != nullptr && kept.length == length) {
        kept.length = 0;
        return std::exchange(kept.memory, nullptr);
      }
    }
    for (Kept& kept : kept_) Unmap(kept);
    return nullptr;
  }

  void Keep(void* memory, size_t length) {
    if (length > kMostKept) {
      munmap(memory, length);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The older of the two makes room.
    Unmap(kept_[1]);
    kept_[1] = kept_[0];
    kept_[0] = Kept{memory, length};
  }

 private:
  struct Kept {
    void* memory = nullptr;
    size_t length = 0;
  };
  static void Unmap(Kept& kept) {
    if (kept.memory != nullptr) munmap(kept.memory, kept.length);
    kept = Kept{};
  }

  std::mutex mutex_;
  std::array<Kept, 2> kept_;
};

SpareMappings& Spare() {
  static SpareMappings* const spare = new SpareMappings;  // never destroyed
  return *spare;
}

// Maps the block on 2 MiB boundaries, so that it can be made of large
// pages: a mapping of one extra large page is cut down to the aligned part.
uint8_t* Mapped(size_t size, bool zeroed) {
  const size_t length =
      (size + kHeader + kLargePage - 1) / kLargePage * kLargePage;
  if (void* kept = Spare().Take(length)) {
    new (kept) BlockHeader{length, zeroed};
    auto* block = static_cast<uint8_t*>(kept) + kHeader;
    if (zeroed) std::memset(block, 0, size);
    return block;
  }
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
  Populate(aligned, length);
  new (aligned) BlockHeader{length, zeroed};  // fresh mappings are zeroed
  return aligned + kHeader;
}
#endif

uint8_t* Allocate(size_t size, bool zeroed) {
  if (size > SIZE_MAX / 2) return nullptr;
#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
  if (size >= (zeroed ? kMappedPicture : kMappedFile)) {
    return Mapped(size, zeroed);
  }
#endif
  return FromHeap(size, zeroed);
}

}  // namespace

uint8_t* AllocateBlock(size_t size) { return Allocate(size, true); }

void BringInPages(void* start, size_t length) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // The large pages that lie wholly inside, as for blocks: the code text of
  // an RGB565 picture of 2000 x 2000 is 36 MB, written once in fresh memory
  // at each option change, and 9000 faults of 4 KiB pages take longer than
  // writing it.
  AdviseWholePages(start, length, kLargePage, MADV_HUGEPAGE);
#endif
  Populate(start, length);
}

uint8_t* AllocateUnfilledBlock(size_t size) { return Allocate(size, false); }

void GiveLargeAllocationsBack() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

void ReleaseBlock(uint8_t* block) {
  if (block == nullptr) return;
  BlockHeader* header = HeaderOf(block);
#if defined(PIXTRATE_MAP_LARGE_BLOCKS)
  if (header->mapped_length != 0) {
    if (header->keep) {
      Spare().Keep(header, header->mapped_length);
    } else {
      munmap(header, header->mapped_length);
    }
    return;
  }
#endif
  std::free(header);
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Blocks for pictures: zeroed, aligned, usable to their last byte, whether
// they come from the heap or are mapped on their own. Run: ctest -R MemoryBlock
#include "core/base/memory_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace pixtrate {
namespace {

TEST(MemoryBlockTest, BlocksOfEverySizeAreZeroedAlignedAndWholeAgainEachTime) {
  constexpr size_t kMiB = size_t{1} << 20;
  for (size_t size :
       {size_t{1}, size_t{100}, 64 * size_t{1024} - 1, 64 * size_t{1024},
        kMiB - 1, kMiB, kMiB + 1, 2 * kMiB - 64, 2 * kMiB - 1, 2 * kMiB,
        2 * kMiB + 1, 12 * kMiB + 3}) {
    SCOPED_TRACE(size);
    // A block that was written and released must not come back dirty.
    for (int round = 0; round < 2; ++round) {
      BlockMemory block(AllocateBlock(size));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 64, 0u);
      EXPECT_TRUE(std::all_of(block.get(), block.get() + size,
                              [](uint8_t b) { return b == 0; }));
      std::fill(block.get(), block.get() + size, uint8_t{0xA5});
    }
  }
}

// A file's bytes: written whole by the reader, to the last byte, and read
// back as written, whether the block was mapped fresh or kept from before.
TEST(MemoryBlockTest, UnfilledBlocksHoldWhatIsWrittenToTheirLastByte) {
  constexpr size_t kMiB = size_t{1} << 20;
  for (size_t size : {size_t{100}, 64 * size_t{1024}, kMiB - 1, kMiB,
                      3 * kMiB / 2, 14 * kMiB + 17}) {
    SCOPED_TRACE(size);
    for (int round = 0; round < 2; ++round) {
      BlockMemory block(AllocateUnfilledBlock(size));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 64, 0u);
      for (size_t i = 0; i < size; ++i) {
        block[i] = static_cast<uint8_t>(i * 7 + round);
      }
      size_t wrong = 0;
      for (size_t i = 0; i < size; ++i) {
        wrong += block[i] != static_cast<uint8_t>(i * 7 + round);
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST(MemoryBlockTest, ImpossibleSizesGiveNull) {
  EXPECT_EQ(AllocateBlock(SIZE_MAX), nullptr);
  EXPECT_EQ(AllocateBlock(SIZE_MAX / 2 + 1), nullptr);
  ReleaseBlock(nullptr);  // allowed, like free
}

}  // namespace
}  // namespace pixtrate

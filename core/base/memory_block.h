// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_BASE_MEMORY_BLOCK_H_
#define PIXTRATE_CORE_BASE_MEMORY_BLOCK_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pixtrate {

// Memory for pictures, every byte 0, aligned to 64 bytes; release with
// ReleaseBlock. Null when the memory cannot be had.
//
// Blocks of 2 MiB and more (1 MiB for unfilled ones) are mapped from the
// system on their own and given back when released, except the last two
// pictures, which are kept for the next blocks of their length. From the
// general heap, blocks of many megabytes that come and go with every size
// change stay with the process after release, and the pieces left between them
// add up to tens of megabytes. They are also offered as large pages (2 MiB)
// where the system has them: a fresh block is mapped page by page as it is
// first written, and with 4 KiB pages those faults can cost as much as the work
// done in it. A block that ends in part of a large page holds the whole page.
// Every block of 64 KiB and more has its pages brought in with one call when it
// is made, before it is written, instead of with a fault at each page's first
// touch.
uint8_t* AllocateBlock(size_t size);
// The same without the zeroing, for memory that is overwritten whole at
// once (a file's bytes). Its contents are unspecified.
uint8_t* AllocateUnfilledBlock(size_t size);
void ReleaseBlock(uint8_t* block);

// Brings in the pages of memory that is about to be written whole (from
// 64 KiB on; smaller lengths are left alone), as blocks have theirs, large
// pages where they fit: for memory of other containers, such as the arrays
// and the code text of a conversion.
void BringInPages(void* start, size_t length);

// Has the C library map every allocation of 4 MiB and more on its own and
// give it back to the system when it is freed. By itself glibc raises that
// bound to the largest block freed so far (up to 32 MiB) and keeps up to
// twice as much free at the top of its heap: in the window, where arrays,
// line tables and code texts of megabytes come and go with every option
// change, that kept 12 MB more than the largest moment needs. For a process
// that converts again and again; one conversion gains nothing by it.
void GiveLargeAllocationsBack();

struct BlockDeleter {
  void operator()(uint8_t* block) const { ReleaseBlock(block); }
};
using BlockMemory = std::unique_ptr<uint8_t[], BlockDeleter>;

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BASE_MEMORY_BLOCK_H_

#ifndef PIXTRATE_CORE_MEMORY_BLOCK_H_
#define PIXTRATE_CORE_MEMORY_BLOCK_H_

#include <cstddef>
#include <cstdint>

namespace pixtrate {

// Memory for pictures; release with std::free. A fresh block of many
// megabytes is mapped page by page as it is first written, and with 4 KiB
// pages those faults can cost as much as the work done in the block, so
// large blocks are aligned to 2 MiB and offered as large pages where the
// system has them. Null when the memory cannot be had.
uint8_t* AllocateBlock(size_t size);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_MEMORY_BLOCK_H_

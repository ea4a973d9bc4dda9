// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_FILE_BYTES_H_
#define PIXTRATE_INPUT_FILE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/memory_block.h"
#include "input/image_decoder.h"

namespace pixtrate {

// A file's bytes, read once and shared by every reader. Not zeroed: every
// byte is overwritten by the read. A large file goes into a picture block,
// for its large pages: touching fresh 4 KiB pages one by one as the read
// fills them costs a fault each, which on some machines takes as long as
// the copy itself.
class FileBytes {
 public:
  bool Allocate(size_t capacity) {
    memory_.reset(AllocateUnfilledBlock(capacity));
    return memory_ != nullptr;
  }
  uint8_t* data() { return memory_.get(); }
  size_t size = 0;
  std::span<const uint8_t> span() const { return {memory_.get(), size}; }

 private:
  BlockMemory memory_;
};

// Reads the whole regular file; a file that cannot be read gives the
// system's reason.
LoadFailure ReadWholeFile(const std::string& path, FileBytes* file);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_FILE_BYTES_H_

// SPDX-License-Identifier: MIT
// The whole loader on the fuzz input: every reader of the reader table in
// order, as a file of these bytes would be read.
// Run: scripts/fuzz.sh MINUTES, or replay files with the plain build's
// fuzz_loader FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>

#include "input/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  std::optional<RasterImage> image = LoadImageBytes({data, size}, "fuzz");
  if (image) {
    // Reading every byte lets the sanitizers see what the readers left.
    const PixelLayout layout = image->Layout();
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < layout.ByteSize(); ++i) sum = sum + image->pixels[i];
  }
  return 0;
}

// SPDX-License-Identifier: MIT
// One reader run the way the loader runs it, with the fuzz input as the
// file's bytes. Built once per reader; PIXTRATE_FUZZ_DECODER names the
// reader's accessor. Run: scripts/fuzz.sh MINUTES, or replay files with the
// plain build's fuzz_<format>_decoder FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>

#include "input/decode_sequence.h"
#include "input/decoder_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  const DecodeOutcome outcome =
      RunDecoder(PIXTRATE_FUZZ_DECODER(), {data, size}, "fuzz");
  if (outcome.image) {
    // Reading every byte lets the sanitizers see what the reader left.
    const PixelLayout layout = outcome.image->Layout();
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < layout.ByteSize(); ++i) {
      sum = sum + outcome.image->pixels[i];
    }
  }
  return 0;
}

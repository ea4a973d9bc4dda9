// SPDX-License-Identifier: MIT
// One reader run the way the loader runs it, with the fuzz input as the
// file's bytes. Built once per row of the reader table; PIXTRATE_FUZZ_READER
// is the row's key. Run: scripts/fuzz.sh MINUTES, or replay files with the
// plain build's fuzz_<key>_decoder FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input/decode_sequence.h"
#include "input/reader_table.h"

namespace {

const pixtrate::ImageDecoder& Reader() {
  static const pixtrate::ImageDecoder* reader =
      pixtrate::FindReader(PIXTRATE_FUZZ_READER);
  if (reader == nullptr) {
    std::fprintf(stderr, "no reader of key %s\n", PIXTRATE_FUZZ_READER);
    std::abort();
  }
  return *reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  const DecodeOutcome outcome = RunDecoder(Reader(), {data, size}, "fuzz");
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

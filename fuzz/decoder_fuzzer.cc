// SPDX-License-Identifier: MIT
// One reader run the way the loader runs it, with the fuzz input as the
// file's bytes. libFuzzer builds make one program per row of the reader
// table, with the row's key in PIXTRATE_FUZZ_READER; replay builds make one
// program for every row, whose first argument is the key, as the replays
// differ only by the reader while libFuzzer's coverage should not mix them.
// Run: scripts/fuzz.sh MINUTES, or replay files with the plain build's
// fuzz_decoder KEY FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input/decode_sequence.h"
#include "input/reader_table.h"

namespace {

const pixtrate::ImageDecoder* reader = nullptr;

// The key, taken out of the arguments in replay builds so that the replay
// main sees only the files.
const char* TakeReaderKey(int* argc, char*** argv) {
#ifdef PIXTRATE_FUZZ_READER
  static_cast<void>(argc);
  static_cast<void>(argv);
  return PIXTRATE_FUZZ_READER;
#else
  if (*argc < 2) {
    std::fprintf(stderr, "usage: %s KEY FILE_OR_FOLDER...\n", (*argv)[0]);
    std::exit(2);
  }
  const char* key = (*argv)[1];
  (*argv)[1] = (*argv)[0];
  ++*argv;
  --*argc;
  return key;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* key = TakeReaderKey(argc, argv);
  reader = pixtrate::FindReader(key);
  if (reader == nullptr) {
    std::fprintf(stderr, "no reader of key %s\n", key);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  const DecodeOutcome outcome = RunDecoder(*reader, {data, size}, "fuzz");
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

// SPDX-License-Identifier: MIT
// The frame reader on the fuzz input, written to a file as the reader reads
// files: every frame composed, with its disposal, as the CLI and the window
// walk them. Run: scripts/fuzz.sh MINUTES fuzz_frames, or replay files with
// the plain build's fuzz_frames FILE_OR_FOLDER...
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/frame_reader.h"

namespace {

// One file per process, rewritten for each input.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string p = std::string(folder != nullptr ? folder : "/tmp") +
                    "/pixtrate-fuzz-frames-" + std::to_string(getpid());
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return 0;
  // An empty input comes with a null pointer, which fwrite must not see.
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  auto reader = FrameReader::Open(InputPath());
  if (reader) {
    RasterImage frame;
    int delay = 0;
    // A bound on the frames looked at keeps one input from taking minutes.
    for (int n = 0; n < 64 && reader->Next(&frame, &delay); ++n) {
      const PixelLayout layout = frame.Layout();
      volatile uint32_t sum = 0;
      for (size_t i = 0; i < layout.ByteSize(); ++i)
        sum = sum + frame.pixels[i];
    }
  }
  unlink(InputPath().c_str());
  return 0;
}

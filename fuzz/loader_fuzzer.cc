// The whole loader — every reader in its order, then the decode — with the
// fuzz input as the file. The loader reads by path, so the bytes go into an
// in-memory file reached through /proc. Run: scripts/fuzz.sh MINUTES
// fuzz_loader, or replay files with the plain build's fuzz_loader FILE...
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "input/decoder_registry.h"
#include "input/loader.h"

namespace {

int MemoryFile() {
  static const int fd = memfd_create("pixtrate-fuzz", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  static const bool enabled = (EnableAllDecoders(), true);
  (void)enabled;
  const int fd = MemoryFile();
  if (fd < 0 || ftruncate(fd, 0) != 0 ||
      pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  LoadFailure failure = LoadFailure::kNone;
  const std::optional<RasterImage> image = LoadImage(path, &failure);
  if (image && image->pixels) {
    // Reading every byte lets the sanitizers see what the readers left.
    const PixelLayout layout = image->Layout();
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < layout.ByteSize(); ++i) {
      sum = sum + image->pixels[i];
    }
  }
  return 0;
}

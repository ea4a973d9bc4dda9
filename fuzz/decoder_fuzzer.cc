// One decoder driven the way the loader drives it, with the fuzz input as
// the file's bytes. Built once per decoder; PIXTRATE_FUZZ_DECODER names the
// decoder's accessor. Run: scripts/fuzz.sh MINUTES, or replay files with the
// plain build's fuzz_<format>_decoder FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>

#include "core/raster_image.h"
#include "input/decoder_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pixtrate;
  const ImageDecoder& decoder = PIXTRATE_FUZZ_DECODER();
  DecodeState state;
  state.path = "fuzz";
  state.bytes = {data, size};
  if (!decoder.ProbeImage(state)) return 0;
  state.decoder = &decoder;
  PixelLayout layout;
  PixelMemory pixels =
      AllocatePixels(state.width, state.height, state.depth, &layout);
  if (pixels) {
    decoder.DecodeImage(state, pixels.get(), layout.stride, RowsBottomUp);
    // Reading every byte lets the sanitizers see what the decoder left.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < layout.ByteSize(); ++i) sum = sum + pixels[i];
  }
  decoder.FinishDecode(state);
  return 0;
}

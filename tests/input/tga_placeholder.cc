// Stands in for the TGA reader in builds that do not have it yet.
#include "input/decoder_registry.h"

namespace pixtrate {

const ImageDecoder& TgaDecoder() {
  static constexpr ImageDecoder kDecoder{
      "TGA", [](DecodeState&) { return false; },
      [](DecodeState&, uint8_t*, size_t, int) { return false; },
      [](DecodeState&) {}};
  return kDecoder;
}

void EnableTgaDecoder() {}

}  // namespace pixtrate

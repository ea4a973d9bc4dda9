#include "input/decoder_registry.h"

namespace pixtrate {

DecoderRegistry& DecoderRegistry::Instance() {
  static DecoderRegistry registry;
  return registry;
}

bool DecoderRegistry::RegisterDecoder(const ImageDecoder& decoder) {
  if (count_ >= kCapacity) return false;
  entries_[count_++] = &decoder;
  return true;
}

void EnableAllDecoders() {
  EnableJpeg2000Decoder();
  EnableJpegDecoder();
  EnablePngDecoder();
  EnableTiffDecoder();
  EnableTgaDecoder();
}

}  // namespace pixtrate

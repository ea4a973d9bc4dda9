// SPDX-License-Identifier: MIT
#include "input/decoder_registry.h"

#include <algorithm>

namespace pixtrate {
namespace {

void Enable(const ImageDecoder& decoder) {
  DecoderRegistry& registry = DecoderRegistry::Instance();
  if (!registry.Contains(decoder)) registry.RegisterDecoder(decoder);
}

}  // namespace

std::span<const ImageDecoder* const> ReaderTable() {
  static const ImageDecoder* const kTable[] = {
      &BmpDecoder(), &IconDecoder(), &Jpeg2000Decoder(), &JpegDecoder(),
      &PngDecoder(), &TiffDecoder(), &TgaDecoder()};
  return kTable;
}

DecoderRegistry& DecoderRegistry::Instance() {
  static DecoderRegistry registry;
  return registry;
}

bool DecoderRegistry::RegisterDecoder(const ImageDecoder& decoder) {
  if (count_ >= kCapacity) return false;
  entries_[count_++] = &decoder;
  return true;
}

bool DecoderRegistry::Contains(const ImageDecoder& decoder) const {
  const auto decoders = Decoders();
  return std::find(decoders.begin(), decoders.end(), &decoder) !=
         decoders.end();
}

void EnableJpeg2000Decoder() { Enable(Jpeg2000Decoder()); }
void EnableJpegDecoder() { Enable(JpegDecoder()); }
void EnablePngDecoder() { Enable(PngDecoder()); }
void EnableTiffDecoder() { Enable(TiffDecoder()); }
void EnableTgaDecoder() { Enable(TgaDecoder()); }

void EnableAllDecoders() {
  for (const ImageDecoder* decoder : ReaderTable().subspan(kBuiltInReaders)) {
    Enable(*decoder);
  }
}

}  // namespace pixtrate

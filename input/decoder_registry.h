#ifndef PIXTRATE_INPUT_DECODER_REGISTRY_H_
#define PIXTRATE_INPUT_DECODER_REGISTRY_H_

#include <span>

#include "input/image_decoder.h"

namespace pixtrate {

// The decoders tried after the BMP and icon readers, in the order in which
// they were registered. Filled once at start-up, only read afterwards.
class DecoderRegistry {
 public:
  static constexpr int kCapacity = 30;

  static DecoderRegistry& Instance();

  // Appends after the last entry; false when the table is full.
  bool RegisterDecoder(const ImageDecoder& decoder);
  std::span<const ImageDecoder* const> Decoders() const {
    return {entries_, static_cast<size_t>(count_)};
  }

 private:
  const ImageDecoder* entries_[kCapacity] = {};
  int count_ = 0;
};

inline bool RegisterDecoder(const ImageDecoder& decoder) {
  return DecoderRegistry::Instance().RegisterDecoder(decoder);
}

// Each appends its decoder on the first call and does nothing later. Called
// once at start-up in this order, which is the order in which files are
// probed: a JPEG 2000 codestream and JPEG have firm signatures, PNG and TIFF
// too, and TGA, which has none, must come last.
void EnableJpeg2000Decoder();
void EnableJpegDecoder();
void EnablePngDecoder();
void EnableTiffDecoder();
void EnableTgaDecoder();

// All five, in the order above.
void EnableAllDecoders();

// The decoders themselves, for the icon reader (PNG entries), for tests and
// for the fuzz targets, which drive one decoder at a time.
const ImageDecoder& Jpeg2000Decoder();
const ImageDecoder& JpegDecoder();
const ImageDecoder& PngDecoder();
const ImageDecoder& TiffDecoder();
const ImageDecoder& TgaDecoder();

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_DECODER_REGISTRY_H_

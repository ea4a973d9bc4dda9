// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_DECODER_REGISTRY_H_
#define PIXTRATE_INPUT_DECODER_REGISTRY_H_

#include <span>
#include <string_view>
#include <vector>

#include "input/image_decoder.h"

namespace pixtrate {

// Every reader, in the order in which files are probed: BMP, icon, JPEG 2000
// codestream, JPEG 2000 (JP2), JPEG, PNG, TIFF, GIF, WebP, TGA. BMP and icon
// files come first because the loader always reads them (the window offers them
// like any picture); the firm signatures follow, and TGA, which has no
// signature and takes any file whose third byte is 2 or 10, must come last.
// This table is the only place that states the order, and the only place of
// each format's facts (its name, suffixes, MIME types, description, frames).
std::span<const ImageDecoder* const> ReaderTable();

// How many readers at the start of the table the loader tries without their
// being registered.
inline constexpr size_t kBuiltInReaders = 2;

// The decoders tried after the built-in readers, in the order in which they
// were registered. Filled once at start-up, only read afterwards.
class DecoderRegistry {
 public:
  static constexpr int kCapacity = 30;

  static DecoderRegistry& Instance();

  // Appends after the last entry; false when the table is full.
  bool RegisterDecoder(const ImageDecoder& decoder);
  bool Contains(const ImageDecoder& decoder) const;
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

// Each appends its decoder on the first call and does nothing later.
void EnableJpeg2000Decoder();
void EnableJpegDecoder();
void EnablePngDecoder();
void EnableTiffDecoder();
void EnableGifDecoder();
void EnableWebpDecoder();
void EnableTgaDecoder();

// Registers every decoder of ReaderTable() after the built-in readers, in
// the table's order; what is registered already stays where it is.
void EnableAllDecoders();

// The readers themselves, for the table, the tests and the fuzz targets,
// which drive one reader at a time.
const ImageDecoder& BmpDecoder();
const ImageDecoder& IconDecoder();
const ImageDecoder& Jpeg2000Decoder();
const ImageDecoder& JpegDecoder();
const ImageDecoder& PngDecoder();
const ImageDecoder& TiffDecoder();
const ImageDecoder& GifDecoder();
const ImageDecoder& WebpDecoder();
const ImageDecoder& TgaDecoder();

// The row whose first suffix is `key` ("png", "j2k"), or null.
const ImageDecoder* FindReader(std::string_view key);

// The words of a row's space-separated list (suffixes, MIME types).
std::vector<std::string_view> Words(std::string_view list);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_DECODER_REGISTRY_H_

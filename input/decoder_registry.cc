// SPDX-License-Identifier: MIT
#include "input/decoder_registry.h"

#include <algorithm>
#include <array>

#include "input/frame_source.h"
#include "input/reader_operations.h"

namespace pixtrate {
namespace {

// The one place of format facts, in the order in which files are probed
// (see decoder_registry.h for why). The open dialog, the CLI's usage, the
// desktop entry, the manual pages, the README and the fuzz targets are made
// from these rows or checked against them by tests/input/format_lists_test.cc.
constexpr ImageDecoder kRows[] = {
    {.name = "BMP",
     .description = "Windows and OS/2 bitmap",
     .suffixes = "bmp",
     .mime_types = "image/bmp",
     .OpenFrames = nullptr,
     .operations = &kBmpReader},
    {.name = "ICO",
     .description = "Windows icon, its largest picture",
     .suffixes = "ico",
     .mime_types = "image/vnd.microsoft.icon",
     .OpenFrames = nullptr,
     .operations = &kIconReader},
    {.name = "JPEG 2000 codestream",
     .description = "raw JPEG 2000 codestream of 3 or 4 components",
     .suffixes = "j2k j2c",
     .mime_types = "image/x-jp2-codestream",
     .OpenFrames = nullptr,
     .operations = &kJpeg2000Reader},
    {.name = "JPEG 2000",
     .description = "JPEG 2000 file (JP2) of 1 to 4 components",
     .suffixes = "jp2",
     .mime_types = "image/jp2",
     .OpenFrames = nullptr,
     .operations = &kJp2Reader},
    {.name = "JPEG",
     .description = "baseline or progressive JPEG of 8-bit samples",
     .suffixes = "jpg jpeg",
     .mime_types = "image/jpeg",
     .OpenFrames = nullptr,
     .operations = &kJpegReader},
    {.name = "PNG",
     .description = "Portable Network Graphics",
     .suffixes = "png",
     .mime_types = "image/png",
     .OpenFrames = nullptr,
     .operations = &kPngReader},
    {.name = "TIFF",
     .description = "Tagged Image File Format, its first picture",
     .suffixes = "tiff tif",
     .mime_types = "image/tiff",
     .OpenFrames = nullptr,
     .operations = &kTiffReader},
    {.name = "GIF",
     .description = "Graphics Interchange Format, still or animated",
     .suffixes = "gif",
     .mime_types = "image/gif",
     .OpenFrames = OpenGifFrames,
     .operations = &kGifReader},
    {.name = "WebP",
     .description = "WebP, lossy or lossless, still or animated",
     .suffixes = "webp",
     .mime_types = "image/webp",
     .OpenFrames = OpenWebpFrames,
     .operations = &kWebpReader},
    {.name = "TGA",
     .description = "Truevision TGA, true colour",
     .suffixes = "tga",
     .mime_types = "image/x-tga",
     .OpenFrames = nullptr,
     .operations = &kTgaReader},
};

// The row of a format named at compile time: a name without a row does not
// build.
consteval size_t RowOf(std::string_view name) {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].name == name) return i;
  }
  throw "no reader of that name";
}

// The built-in readers lead the table.
static_assert(RowOf("BMP") == 0 && RowOf("ICO") == 1 && kBuiltInReaders == 2);
// TGA has no signature: it takes what every other reader refused.
static_assert(RowOf("TGA") == std::size(kRows) - 1);

void Enable(const ImageDecoder& decoder) {
  DecoderRegistry& registry = DecoderRegistry::Instance();
  if (!registry.Contains(decoder)) registry.RegisterDecoder(decoder);
}

}  // namespace

std::span<const ImageDecoder* const> ReaderTable() {
  static const auto kTable = [] {
    std::array<const ImageDecoder*, std::size(kRows)> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = &kRows[i];
    return table;
  }();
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

const ImageDecoder& BmpDecoder() { return kRows[RowOf("BMP")]; }
const ImageDecoder& IconDecoder() { return kRows[RowOf("ICO")]; }
const ImageDecoder& Jpeg2000Decoder() {
  return kRows[RowOf("JPEG 2000 codestream")];
}
const ImageDecoder& JpegDecoder() { return kRows[RowOf("JPEG")]; }
const ImageDecoder& PngDecoder() { return kRows[RowOf("PNG")]; }
const ImageDecoder& TiffDecoder() { return kRows[RowOf("TIFF")]; }
const ImageDecoder& GifDecoder() { return kRows[RowOf("GIF")]; }
const ImageDecoder& WebpDecoder() { return kRows[RowOf("WebP")]; }
const ImageDecoder& TgaDecoder() { return kRows[RowOf("TGA")]; }

void EnableJpeg2000Decoder() { Enable(Jpeg2000Decoder()); }
void EnableJpegDecoder() { Enable(JpegDecoder()); }
void EnablePngDecoder() { Enable(PngDecoder()); }
void EnableTiffDecoder() { Enable(TiffDecoder()); }
void EnableGifDecoder() { Enable(GifDecoder()); }
void EnableWebpDecoder() { Enable(WebpDecoder()); }
void EnableTgaDecoder() { Enable(TgaDecoder()); }

void EnableAllDecoders() {
  for (const ImageDecoder* decoder : ReaderTable().subspan(kBuiltInReaders)) {
    Enable(*decoder);
  }
}

const ImageDecoder* FindReader(std::string_view key) {
  for (const ImageDecoder& row : kRows) {
    if (row.suffixes.substr(0, row.suffixes.find(' ')) == key) return &row;
  }
  return nullptr;
}

std::vector<std::string_view> Words(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    const size_t end = std::min(list.find(' '), list.size());
    if (end > 0) words.push_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return words;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_LOADER_H_
#define PIXTRATE_INPUT_LOADER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/image_table.h"
#include "core/image/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

// What a load tells besides the picture.
struct LoadReport {
  const ImageDecoder* reader = nullptr;  // the reader that took the file
  int frame_count = 1;                   // the pictures the file holds
  // Empty for a whole file; else what it lacks, to follow its name in a
  // message: "is cut short: rows 300 to 499 of 500 are missing". The
  // picture then holds what could be read.
  std::string shortfall;
};

// Reads an image file, recognised by its content alone, never by its name.
// The file is read once; the readers are tried in the order ReaderOrder()
// gives, until one takes the file or knows it for a variant of its format
// that it does not read. A decode that stops early still loads, its undecoded
// pixels 0. nullopt, with the reason in `failure`, when the file cannot be read
// or no reader accepts it. With `progress`, a reader that writes its rows in
// order reports them there as it goes; the caller closes it after the load.
// `report`, when given, receives what the load tells besides the picture.
std::optional<RasterImage> LoadImage(const std::string& path,
                                     LoadFailure* failure = nullptr,
                                     RowProgress* progress = nullptr,
                                     LoadReport* report = nullptr);

// The same for a file already in memory; `path` is for the decoders'
// messages only.
// `reader`, when given, is set to the reader that took the file.
std::optional<RasterImage> LoadImageBytes(std::span<const uint8_t> bytes,
                                          const std::string& path,
                                          LoadFailure* failure = nullptr,
                                          const ImageDecoder** reader = nullptr,
                                          RowProgress* progress = nullptr,
                                          LoadReport* report = nullptr);

// Loads into a numbered slot. The slot's image is released first, so a failed
// load leaves the slot empty; the result is then null.
NativeImage LoadImageFile(ImageTable& table, ImageId slot,
                          const std::string& path,
                          LoadFailure* failure = nullptr,
                          RowProgress* progress = nullptr,
                          LoadReport* report = nullptr);

// The names of the readers in the order in which they are tried: the rows
// of ReaderTable(), every one of them.
std::vector<std::string_view> ReaderOrder();

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_LOADER_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_PICTURE_FILE_H_
#define PIXTRATE_APP_PICTURE_FILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/image/raster_image.h"

namespace pixtrate {

// Receives a file's bytes piece by piece; false stops the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;

// A picture to write, handed over a row at a time so that no second copy
// of it is made: width x height pixels of `channels` 8-bit samples each
// (1 grey, 2 grey and alpha, 3 red green blue, 4 red green blue alpha).
// `fill_row(y, row)` fills row y, counted from the top, into `row`: width *
// channels bytes, the samples of each pixel together.
struct PictureRows {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::function<void(int y, uint8_t* row)> fill_row;
};

// The rows of a loaded or resized picture: RGB, or RGBA when it has alpha.
PictureRows RowsOfImage(const RasterImage& image);

enum class PictureFormat { kPam, kPng };

// The format that an output name asks for: ".pam" or ".png" in any case of
// the letters; nullopt for any other name.
std::optional<PictureFormat> PictureFormatForPath(std::string_view path);

// Writes the picture as a PAM file (TUPLTYPE GRAYSCALE, GRAYSCALE_ALPHA, RGB
// or RGB_ALPHA) or as an 8-bit PNG (grey, grey and alpha, RGB, RGBA, through
// libpng), a row at a time through `sink`. False when the sink refused
// bytes, libpng failed, or the picture has no pixels or 0 or more than 4
// channels; what was written up to then is the caller's to drop.
bool WritePicture(const PictureRows& picture, PictureFormat format,
                  const ByteSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_PICTURE_FILE_H_

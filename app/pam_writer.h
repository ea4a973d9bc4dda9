// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_PAM_WRITER_H_
#define PIXTRATE_APP_PAM_WRITER_H_

#include <string>

#include "app/dark_picture.h"
#include "core/raster_image.h"

namespace pixtrate {

// The picture as a PAM file: TUPLTYPE RGB for 24-bit images, RGB_ALPHA for
// 32-bit ones, rows from the top, channels red, green, blue (, alpha).
std::string EncodePam(const RasterImage& image);

// A black-and-white picture as a GRAYSCALE PAM file (dark 0, light 255),
// each pixel enlarged to scale x scale, handed to `sink` a row at a time.
// False when the sink refused bytes.
bool WriteDarkPicturePam(const DarkPicture& picture, int scale,
                         const ByteSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_PAM_WRITER_H_

#ifndef PIXTRATE_APP_PAM_WRITER_H_
#define PIXTRATE_APP_PAM_WRITER_H_

#include <string>

#include "core/raster_image.h"

namespace pixtrate {

// The picture as a PAM file: TUPLTYPE RGB for 24-bit images, RGB_ALPHA for
// 32-bit ones, rows from the top, channels red, green, blue (, alpha).
std::string EncodePam(const RasterImage& image);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_PAM_WRITER_H_

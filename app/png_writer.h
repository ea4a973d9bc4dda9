// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_PNG_WRITER_H_
#define PIXTRATE_APP_PNG_WRITER_H_

#include "app/dark_picture.h"

namespace pixtrate {

// A black-and-white picture as a 1-bit greyscale PNG (dark black, light
// white), each pixel enlarged to scale x scale, written through libpng a
// row at a time. False when the sink refused bytes or libpng failed.
bool WriteDarkPicturePng(const DarkPicture& picture, int scale,
                         const ByteSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_PNG_WRITER_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_PAM_WRITER_H_
#define PIXTRATE_APP_PAM_WRITER_H_

#include "app/dark_picture.h"

namespace pixtrate {

// A black-and-white picture as a GRAYSCALE PAM file (dark 0, light 255),
// each pixel enlarged to scale x scale, handed to `sink` a row at a time.
// False when the sink refused bytes.
bool WriteDarkPicturePam(const DarkPicture& picture, int scale,
                         const ByteSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_PAM_WRITER_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_PICTURE_SIGNATURE_H_
#define PIXTRATE_INPUT_PICTURE_SIGNATURE_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "input/image_decoder.h"

namespace pixtrate {

// How many of a file's first bytes PictureBySignature looks at.
inline constexpr size_t kSignatureBytes = 12;

// The row of the reader table whose format's signature begins `leading`, a
// file's first bytes (fewer when the file is shorter), or null. Unlike a
// reader's probe it looks at nothing else and loads no library: it names
// what a file is for a message, as `read` does when it is given a picture
// instead of C text. TGA has no signature and is never named.
const ImageDecoder* PictureBySignature(std::span<const uint8_t> leading);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_PICTURE_SIGNATURE_H_

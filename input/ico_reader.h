#ifndef PIXTRATE_INPUT_ICO_READER_H_
#define PIXTRATE_INPUT_ICO_READER_H_

#include <cstdint>
#include <optional>
#include <span>

#include "core/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

// Reads an icon file into an ordinary 32-bit image with alpha: the largest
// entry, the deepest among equals. Bitmap entries take their alpha from
// their own 32-bit pixels or else from the AND mask; PNG entries go through
// the PNG decoder. The source depth is the chosen entry's bits per pixel.
// nullopt, with the reason in `failure`, when the bytes are not an icon file
// this reader takes.
std::optional<RasterImage> ReadIconFile(std::span<const uint8_t> file,
                                        LoadFailure* failure);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_ICO_READER_H_

#ifndef PIXTRATE_INPUT_BMP_READER_H_
#define PIXTRATE_INPUT_BMP_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

// True when the bytes start with the "BM" signature of a BMP file.
bool HasBmpSignature(std::span<const uint8_t> bytes);

// Reads a BMP file (file header, info header, palette or masks, pixels) into
// a 24-bit image; the alpha of 32-bit files is dropped, never composited. The
// source depth is the file's bits per pixel. A file whose pixel data ends
// early loads with the missing pixels black. nullopt, with the reason in
// `failure`, when the file is not a BMP file this reader takes.
std::optional<RasterImage> ReadBmpFile(std::span<const uint8_t> file,
                                       LoadFailure* failure);

// A bitmap as icon files store it: an info header without file header, its
// height counting the colour rows and the AND-mask rows together, then the
// palette or masks, then the colour pixels. Read into a 32-bit image whose
// alpha is the pixels' own for 32-bit bitmaps and 255 otherwise.
struct IconBitmap {
  RasterImage image;
  // The bitmap carries alpha of its own (a 32-bit bitmap whose alpha is not
  // zero everywhere); otherwise the AND mask decides transparency.
  bool has_alpha = false;
  // Offset, from the info header's start, of the first byte after the colour
  // pixels: where the AND mask begins.
  size_t mask_offset = 0;
};
std::optional<IconBitmap> ReadIconBitmap(std::span<const uint8_t> bitmap,
                                         LoadFailure* failure);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_BMP_READER_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_CODE_H_
#define PIXTRATE_CORE_IMAGE_CODE_H_

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/image_table.h"
#include "core/output_options.h"

namespace pixtrate {

// Called after each finished row with the row index (0 = top) and the height.
using RowHook = std::function<void(int y, int height)>;

// A pixel is light when its channel sum times 0.3333333 reaches 128. The
// factor is the double with the bits 0x3FD55555318ABC88 (0.33333330000000005,
// one step above the literal's nearest double); for integer sums the rule is
// "light exactly when r + g + b >= 385".
inline constexpr double kThresholdFactor =
    std::bit_cast<double>(uint64_t{0x3FD55555318ABC88});
constexpr bool IsLight(int channel_sum) {
  return channel_sum * kThresholdFactor >= 128.0;
}

// Turns the image into the C text of a PROGMEM byte array: width and height
// as little-endian 16-bit values, then the picture packed one bit per pixel
// in reading order (first pixel in bit 0, 1 = dark), eleven " 0xNN," entries
// per line, CR LF line ends. Repaints every pixel pure black or white so the
// image shows exactly what the bits hold. Empty text for an id without image.
// This is the text of the default OutputOptions.
std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook = nullptr);

// The same with the tone, decision, layout, name and storage that `options`
// ask for; the image is repainted by the final decision (alpha kept) and
// `row_hook` is called after each row. Empty text, and the image untouched,
// when there is no image or the layout cannot hold its size (see
// LayoutSizeProblem).
std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const OutputOptions& options,
                              const RowHook& row_hook = nullptr);

// Converts `source` without changing it: `target` (a slot, or an existing
// unnumbered id) receives the repainted picture, the alpha bytes and the
// record of `source`. A target that already holds a picture of the same
// size and depth is written over in place, so converting again after an
// option change allocates nothing and copies nothing; any other target is
// replaced by a copy first (as DuplicateImage does: if the copy cannot be
// made, the slot is left empty). The same id for both converts in place.
// Empty text when there is no source, the layout cannot hold its size
// (the target is then untouched), or the copy cannot be made.
std::string GenerateImageCodeFrom(ImageTable& table, ImageId source,
                                  ImageId target, const OutputOptions& options,
                                  const RowHook& row_hook = nullptr);

// Receives the code text piece by piece, in order; false stops the writing.
using TextSink = std::function<bool(std::string_view piece)>;

// The text GenerateImageCode returns, handed to `sink` in pieces of about
// 64 KiB instead of being held whole: a caller that passes it straight on
// to a file needs neither the memory nor the time to fill megabytes of it.
// Repaints the image the same way. False when there is no image, the layout
// cannot hold its size, or the sink refused a piece.
bool WriteImageCode(ImageTable& table, ImageId id, const TextSink& sink);
bool WriteImageCode(ImageTable& table, ImageId id, const OutputOptions& options,
                    const TextSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_CODE_H_

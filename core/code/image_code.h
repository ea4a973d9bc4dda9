// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_IMAGE_CODE_H_
#define PIXTRATE_CORE_CODE_IMAGE_CODE_H_

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code/code_text.h"
#include "core/image/image_table.h"
#include "core/image/row_progress.h"
#include "core/options/output_options.h"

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

// A picture decided into the arrays that hold it: one, or one per ink of
// the planes formats, each as it lies in memory (size entries first; 16-bit
// entries little-endian).
struct PictureArrays {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> arrays;
};

// Why the options cannot convert the picture at all (options that do not
// go together, or a layout too small for its size), or empty.
std::string ConversionProblem(const OutputOptions& options, int width,
                              int height);

// Decides every pixel of `source` by `options` into its arrays, writes the
// repainted picture (the colours the display shows, alpha kept) into
// `target`, which may be the same picture, and calls `row_hook` after each
// row. `target` must have the size and depth of `source`, or be closed
// (PixelAccess()) when only the arrays are wanted. With `source_rows`,
// each row of `source` is waited for there before it is read.
PictureArrays DecidePicture(const PixelAccess& source,
                            const PixelAccess& target,
                            const OutputOptions& options,
                            const RowHook& row_hook = nullptr,
                            RowProgress* source_rows = nullptr);

// The code text of the arrays: the size defines where the layout keeps no
// size (once for both planes), then each array under its name (NAME, or
// NAME_black and NAME_red / NAME_yellow, a blank line between them). A
// packed array is a byte array of the packed stream, after a line
// '#define ARRAY_unpacked_size N' that gives its raw length: the room it
// needs in RAM, and how `read` tells a packed array from a raw one.

void WritePictureCode(const PictureArrays& picture,
                      const OutputOptions& options, CodeTextWriter& out);

// The suffix of the define that marks a packed array.
inline constexpr std::string_view kUnpackedSizeSuffix = "_unpacked_size";

// The X bitmap form of a mono picture in the xbm layout, as an .xbm file
// holds it: '#define NAME_width W', '#define NAME_height H', then
// 'static unsigned char NAME_bits[]' with the bytes.
void WriteXBitmapCode(const PictureArrays& picture, std::string_view name,
                      CodeTextWriter& out);

// Turns the image into the C text of a PROGMEM byte array: width and height
// as little-endian 16-bit values, then the picture packed one bit per pixel
// in reading order (first pixel in bit 0, 1 = dark), eleven " 0xNN," entries
// per line, CR LF line ends. Repaints every pixel pure black or white so the
// image shows exactly what the bits hold. Empty text for an id without image.
// This is the text of the default OutputOptions.
std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook = nullptr);

// The same with the format, decision, layout, name and storage that
// `options` ask for; the image is repainted in the colours the display
// shows (alpha kept) and `row_hook` is called after each row. Empty text,
// and the image untouched, when there is no image or ConversionProblem
// names one.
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
// Empty text when there is no source, ConversionProblem names one (the
// target is then untouched), or the copy cannot be made. `decided` is
// called once every row is decided, before the text is made: nothing else
// runs from there until the text is returned, so a caller can let go of an
// old text there without anyone seeing it gone.
std::string GenerateImageCodeFrom(
    ImageTable& table, ImageId source, ImageId target,
    const OutputOptions& options, const RowHook& row_hook = nullptr,
    const std::function<void()>& decided = nullptr);

// The text GenerateImageCode returns, handed to `sink` in pieces of about
// 64 KiB instead of being held whole: a caller that passes it straight on
// to a file needs neither the memory nor the time to fill megabytes of it.
// Repaints the image the same way. False when there is no image,
// ConversionProblem names one, or the sink refused a piece.
bool WriteImageCode(ImageTable& table, ImageId id, const TextSink& sink);
bool WriteImageCode(ImageTable& table, ImageId id, const OutputOptions& options,
                    const TextSink& sink);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_IMAGE_CODE_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_ARRAY_PICTURE_H_
#define PIXTRATE_CORE_CODE_ARRAY_PICTURE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/code/code_reader.h"
#include "core/convert/pixel_formats.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The largest width or height of an array that `read` is told: the
// default layout stores each in 16 bits.
inline constexpr int kMaxReadSide = 65535;

// Which array of a code file to read back, and how.
struct ReadRequest {
  PixelFormat format = PixelFormat::kMono;
  // Without one: xbm for an X bitmap (an array NAME_bits with the defines
  // NAME_width and NAME_height), else the format's default layout.
  std::optional<BitLayout> layout;
  // The array (for the planes formats, the picture: NAME_black and
  // NAME_red); without one, the first array (the first NAME_black that has
  // its ink array).
  std::optional<std::string> name;
  // The size, for layouts that keep it out of the array when the file has
  // no '#define NAME_width/_height' lines.
  std::optional<int> width;
  std::optional<int> height;
};

// A picture read back from the arrays of a code file, as the display shows
// it: grey levels for mono and grey (dark black, light white), colours for
// RGB565 and the planes formats (white, black, ink). The arrays are decoded
// by the same layout and format tables that wrote them.
class ArrayPicture {
 public:
  // nullopt with the reason when the file has no such array, its entries
  // are no numbers, its size is unknown or out of range, or it holds fewer
  // bytes than the picture needs (more are ignored).
  static std::optional<ArrayPicture> Open(const CodeFile& file,
                                          const ReadRequest& request,
                                          std::string* reason);

  int width() const { return width_; }
  int height() const { return height_; }
  // 1: a grey value a pixel (mono and grey); 3: red, green and blue.
  int channels() const { return channels_; }
  BitLayout layout() const { return layout_; }
  const std::string& name() const { return name_; }

  // Writes row y (0 = top): width() * channels() bytes.
  void Row(int y, uint8_t* out) const;

 private:
  bool AddBitmap(const FoundArray& array,
                 std::optional<std::vector<uint8_t>> unpacked, uint64_t needed,
                 std::string* reason);

  const FormatRow* format_ = nullptr;
  BitLayout layout_ = BitLayout::kPixtrate;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 1;
  // Per plane: the bytes after the size entries, as they lie in memory.
  std::vector<std::vector<uint8_t>> bitmaps_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_ARRAY_PICTURE_H_

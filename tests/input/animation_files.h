// SPDX-License-Identifier: MIT
// Builders for GIF files (giflib's encoder) and WebP files (libwebp's
// encoder and muxer) with every frame field under the test's control, the
// composition of ImageMagick's `convert -coalesce`, and WebP composition
// written out here from the format's rules, for the frame tests.
#ifndef PIXTRATE_TESTS_INPUT_ANIMATION_FILES_H_
#define PIXTRATE_TESTS_INPUT_ANIMATION_FILES_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/input/fixture_files.h"

namespace pixtrate::testing {

// Eight distinct colours, for the GIF tests' palettes.
inline const std::vector<ColorValue> kPalette = {0x000000, 0xFF0000, 0x00FF00,
                                                 0x0000FF, 0xFFFFFF, 0x808080,
                                                 0x123456, 0xABCDEF};

// One GIF frame: colour indices, rows from the top as they appear (the
// builder stores an interlaced frame's rows in its pass order).
struct GifFrameFields {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  std::vector<uint8_t> indices;
  std::vector<ColorValue> local_palette;  // none when empty
  int transparent = -1;
  int disposal = 0;
  int delay_cs = 0;  // hundredths of a second
  bool interlaced = false;
  bool control = true;  // write a graphic control extension
};
struct GifFields {
  int width = 1;
  int height = 1;
  std::vector<ColorValue> palette;  // global; none when empty
  int background = 0;
  std::vector<GifFrameFields> frames;
};
Bytes MakeGif(const GifFields& fields);

// RGBA pixels, rows from the top, as ImageMagick and the composers give
// them.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const {
    return rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
  }
};

// A netpbm PAM file of 8-bit samples (grey, grey and alpha, RGB or RGBA),
// as RGBA; nullopt when it is not one.
std::optional<RgbaPicture> ReadPam(const std::filesystem::path& path);

// ImageMagick's `convert FILE -coalesce` frames; nullopt when convert is
// missing or fails.
std::optional<std::vector<RgbaPicture>> CoalescedFrames(
    const std::filesystem::path& file);

// One WebP frame: RGBA pixels, rows from the top, encoded losslessly with
// the colours under transparent pixels kept.
struct WebpFrameFields {
  int left = 0;  // even, as the format wants
  int top = 0;
  int width = 1;
  int height = 1;
  std::vector<uint8_t> rgba;
  int duration_ms = 100;
  bool dispose_to_background = false;
  bool blend = true;
};
struct WebpFields {
  int width = 1;
  int height = 1;
  std::vector<WebpFrameFields> frames;
};
// An animation when there is more than one frame or `animated`, else a
// still lossless file.
Bytes MakeWebp(const WebpFields& fields, bool animated = true);
// A still lossy file of the RGBA pixels (with alpha when `alpha`).
Bytes MakeLossyWebp(int width, int height, const std::vector<uint8_t>& rgba,
                    bool alpha);

// The frames a viewer shows, composed by the WebP container's rules: the
// canvas starts transparent, a frame is alpha-blended over it or replaces
// its rectangle, and disposal clears the rectangle to transparent after the
// frame is shown.
std::vector<RgbaPicture> ComposeWebp(const WebpFields& fields);

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_INPUT_ANIMATION_FILES_H_

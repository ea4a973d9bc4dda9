// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_VALUE_DECIDER_H_
#define PIXTRATE_CORE_VALUE_DECIDER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/ink_diffusion.h"
#include "core/output_options.h"
#include "core/pixel_formats.h"

namespace pixtrate {

// The 8 x 8 Bayer matrix: M1 = [0], M2n = [[4M, 4M+2], [4M+3, 4M+1]].
using BayerMatrix = std::array<std::array<uint8_t, 8>, 8>;
const BayerMatrix& Bayer8();

// A pixel's tone s = R + G + B (0..765), each channel first laid over the
// background by its alpha when one is chosen ((c*a + k*(255 - a) + 127) /
// 255, k = 255 or 0). `alpha` is 255 for a pixel of a picture without
// alpha.
int ToneOf(int red, int green, int blue, int alpha, Background background);

// Decides the rows of a picture, top to bottom, into the values of the
// chosen format (integer arithmetic throughout, each format by its rule,
// then inverted when asked), and repaints each pixel in the colour the
// display shows for its value, keeping the alpha byte of a 32-bit pixel.
// The error buffers live here, so rows must come in order.
class ValueDecider {
 public:
  // `bytes_per_pixel` is 3 or 4 (stored blue, green, red (, alpha)).
  ValueDecider(const OutputOptions& options, int width, int bytes_per_pixel);

  // Decides the next row: values[x] for each pixel; `values` has room for
  // `width` entries. `source` and `target` may be the same row; a null
  // `target` is painted nothing.
  void DecideRow(const uint8_t* source, uint8_t* target, uint16_t* values);

  // A channel's table over the values v = tone + received error that can
  // occur: the value decided (before inversion) and the error's shares.
  // `right_step` is Floyd-Steinberg's share for the pixel to the right as a
  // distance in the table, in bytes: the next pixel's entry lies that far
  // from the entry of its tone and the error from above, so the serial path
  // from one pixel's entry to the next is an addition or two and a load,
  // where an index into 10-byte entries took two more steps of arithmetic.
  struct Entry {
    int32_t right_step;
    int16_t right, below_left, below, below_right;
    uint16_t value;
  };
  static_assert(sizeof(Entry) == 16);

 private:
  static Entry MakeEntry(int value, int d, Dither dither);
  template <int kBytesPerPixel, bool kBlend>
  void DiffuseRgbFloyd(const uint8_t* source, uint16_t* values);
  template <int kBytesPerPixel, bool kBlend>
  void DiffuseRgbAtkinson(const uint8_t* source, uint16_t* values);
  template <int kBytesPerPixel, bool kBlend, bool kPaint>
  void DecideToneRow(const uint8_t* source, uint8_t* target, uint16_t* values);
  template <int kBytesPerPixel, bool kBlend>
  void DecideRgbRow(const uint8_t* source, uint8_t* target, uint16_t* values);
  template <int kBytesPerPixel, bool kBlend>
  void DecidePlanesRow(const uint8_t* source, uint8_t* target,
                       uint16_t* values);
  const FormatRow& format_;
  Dither dither_;
  int width_;
  int bytes_per_pixel_;
  bool blend_;      // a background is laid under a 32-bit picture
  int background_;  // its channel value, 255 or 0
  int y_ = 0;

  // The value written for each value decided (inversion folded in), and
  // the colour painted for each value written (0xRRGGBB in stored byte
  // order: blue in bits 0-7), for formats of at most 8 bits.
  std::vector<uint16_t> written_;
  std::vector<uint32_t> paint_;

  // One-channel formats (mono, grey): the value written for every tone
  // without dithering; with Bayer, for every tone at each matrix value.
  std::vector<uint16_t> plain_;
  std::vector<uint16_t> bayer_;
  // Error diffusion: the table over -max_error_ .. top + max_error_, where
  // top is 765 for tones and 255 for channels.
  std::vector<Entry> table_;
  int max_error_ = 0;

  // rgb565, per channel of 5 bits (red, blue) and of 6 bits (green): the
  // level and shares for every v of error diffusion, the level for every
  // channel value without dithering, and at each matrix value.
  std::array<std::vector<Entry>, 2> channel_tables_;
  std::array<int, 2> channel_errors_{};
  std::array<std::array<uint8_t, 256>, 2> channel_plain_{};
  std::array<std::vector<uint8_t>, 2> channel_bayer_;
  std::array<uint8_t, 64> widen6_{};
  std::array<uint8_t, 32> widen5_{};
  uint16_t flip_ = 0;  // XORed into every word: 0xFFFF when inverted

  // The errors received by the rows below (three rows: Atkinson sends to
  // the row after next), with two cells of room on either side; RGB565
  // keeps a pixel's three channels side by side.
  std::array<std::vector<int>, 3> errors_;
  // The planes formats' error diffusion.
  std::optional<InkDiffusion> inks_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_VALUE_DECIDER_H_

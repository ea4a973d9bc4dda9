// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_PIXEL_DECISION_H_
#define PIXTRATE_CORE_PIXEL_DECISION_H_

#include <array>
#include <cstdint>
#include <vector>

#include "core/output_options.h"

namespace pixtrate {

// The 8 x 8 Bayer matrix: M1 = [0], M2n = [[4M, 4M+2], [4M+3, 4M+1]].
using BayerMatrix = std::array<std::array<uint8_t, 8>, 8>;
const BayerMatrix& Bayer8();

// The tone of one pixel (0..765) by the rules of `options`: R + G + B, each
// channel first laid over the background by its alpha when one is chosen
// ((c*a + k*(255 - a) + 127) / 255, k = 255 or 0), then inverted. `alpha`
// is 255 for a pixel of a picture without alpha.
int ToneOf(int red, int green, int blue, int alpha,
           const OutputOptions& options);

// Decides the rows of a picture, top to bottom, dark or light: by the
// threshold, by error diffusion or by the Bayer matrix, all in integer
// arithmetic. Each row is read from one pixel row and written as pure black
// or white into another (or the same), the alpha byte of a 32-bit pixel
// carried along. The error buffers live here, so rows must come in order.
class DarkDecider {
 public:
  // `bytes_per_pixel` is 3 or 4 (stored blue, green, red (, alpha)).
  DarkDecider(const OutputOptions& options, int width, int bytes_per_pixel);

  // Decides the next row. dark[x] becomes 1 for a dark pixel and 0 for a
  // light one; `dark` has room for `width` entries. `source` and `target`
  // may be the same row.
  void DecideRow(const uint8_t* source, uint8_t* target, uint8_t* dark);

 private:
  template <int kBytesPerPixel, bool kBlend>
  void DecideRowOf(const uint8_t* source, uint8_t* target, uint8_t* dark);

  Dither dither_;
  int width_;
  int bytes_per_pixel_;
  int light_above_;  // 3 * threshold: a tone above it is light
  bool blend_;       // a background is laid under a 32-bit picture
  int background_;   // its channel value, 255 or 0
  bool invert_;
  int y_ = 0;
  // Threshold path: the shade (0 or 255) of every raw channel sum, with the
  // inversion folded in.
  std::array<uint8_t, 766> shade_{};
  // Error diffusion: the shares of its error that a pixel of value v
  // passes on, at v + the largest error, worked out once, so that the loop's
  // one serial dependency is an addition and a load.
  struct Shares {
    int16_t right, below_left, below, below_right;
  };
  std::vector<Shares> shares_;
  // The errors received by the rows below, each with two cells of room on
  // either side for the shares that fall outside.
  std::array<std::vector<int>, 3> errors_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_PIXEL_DECISION_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_VALUE_DECIDER_H_
#define PIXTRATE_CORE_CONVERT_VALUE_DECIDER_H_

#include <array>
#include <cstdint>
#include <memory>

#include "core/convert/prepared_rows.h"
#include "core/convert/row_decider.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The 8 x 8 Bayer matrix: M1 = [0], M2n = [[4M, 4M+2], [4M+3, 4M+1]].
using BayerMatrix = std::array<std::array<uint8_t, 8>, 8>;
const BayerMatrix& Bayer8();

// A pixel's tone s (0..765), each channel first laid over the background
// by its alpha when one is chosen ((c*a + k*(255 - a) + 127) / 255, k = 255
// or 0): R + G + B, or 3 LumaOf(R, G, B). `alpha` is 255 for a pixel of a
// picture without alpha.
int ToneOf(int red, int green, int blue, int alpha, Background background,
           Tone tone = Tone::kMean);

// Decides the rows of a picture, top to bottom, into the values of the
// chosen format (its channels adjusted first, then integer arithmetic
// throughout, each format by its rule, then inverted when asked), and
// repaints each pixel in the colour the display shows for its value,
// keeping the alpha byte of a 32-bit pixel. The decider for the format's
// kind and the dithering method is chosen once, here; it keeps the error
// buffers, so rows must come in order.
class ValueDecider {
 public:
  // `bytes_per_pixel` is 3 or 4 (stored blue, green, red (, alpha)).
  ValueDecider(const OutputOptions& options, int width, int bytes_per_pixel);

  // Decides the next row: values[x] for each pixel; `values` has room for
  // `width` entries. `source` and `target` may be the same row; a null
  // `target` is painted nothing.
  void DecideRow(const uint8_t* source, uint8_t* target, uint16_t* values) {
    decider_->DecideRow(rows_.Prepare(source), target, values);
  }

 private:
  PreparedRows rows_;
  std::unique_ptr<RowDecider> decider_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_VALUE_DECIDER_H_

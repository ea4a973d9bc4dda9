// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_RESAMPLE_PLANE_H_
#define PIXTRATE_CORE_RESAMPLE_RESAMPLE_PLANE_H_

// What the pass functions work on and how they are handed to the driver:
// shared by the driver (resample_kernels) and the pass loops
// (resample_passes.h), which the driver includes. Internal to core/.

#include <cstddef>
#include <cstdint>

#include "core/resample/weight_table.h"

namespace pixtrate::resample_internal {

// Rows of bytes: a whole picture, or a band of a picture's rows that holds
// row `first` at `data`.
struct Plane {
  uint8_t* data = nullptr;
  size_t stride = 0;
  int first = 0;
  uint8_t* Row(int y) const {
    return data + static_cast<size_t>(y - first) * stride;
  }
};

// Resamples `rows` rows of `from` into `to` with the table.
using HorizontalPassFunction = void (*)(const WeightTable& table,
                                        const Plane& from, const Plane& to,
                                        int rows);
// Makes the output rows first_output..end_output - 1 of `columns` columns:
// output row i from the rows of `from` that the table's entry i names, into
// to.Row(i).
using VerticalPassFunction = void (*)(const WeightTable& table,
                                      const Plane& from, const Plane& to,
                                      int columns, int first_output,
                                      int end_output);
using TableBuilder = bool (*)(int inputs, int outputs, WeightTable* table);

// The four passes of one resampler: from the picture into the intermediate,
// and from the intermediate into the new storage.
struct PassSet {
  TableBuilder build;
  size_t intermediate_pixel_bytes;
  HorizontalPassFunction horizontal_in;
  VerticalPassFunction vertical_in;
  HorizontalPassFunction horizontal_out;
  VerticalPassFunction vertical_out;
};

}  // namespace pixtrate::resample_internal

#endif  // PIXTRATE_CORE_RESAMPLE_RESAMPLE_PLANE_H_

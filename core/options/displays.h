// SPDX-License-Identifier: MIT
// The displays a picture can be made for by name: their size in pixels and
// the format their driver takes. The picture fits such a display whole
// (kDisplayFit), whatever its own shape.
#ifndef PIXTRATE_CORE_OPTIONS_DISPLAYS_H_
#define PIXTRATE_CORE_OPTIONS_DISPLAYS_H_

#include <span>
#include <string_view>

#include "core/options/output_options.h"
#include "core/resample/fit.h"

namespace pixtrate {

struct DisplayRow {
  std::string_view name;
  int width;
  int height;
  PixelFormat format;
  std::string_view description;
};

inline constexpr Fit kDisplayFit = Fit::kContain;

std::span<const DisplayRow> DisplayTable();

// The row named `name`, or null.
const DisplayRow* DisplayNamed(std::string_view name);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_OPTIONS_DISPLAYS_H_

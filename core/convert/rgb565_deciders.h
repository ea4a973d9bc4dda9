// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_RGB565_DECIDERS_H_
#define PIXTRATE_CORE_CONVERT_RGB565_DECIDERS_H_

#include <memory>

#include "core/convert/row_decider.h"

namespace pixtrate {

// The deciders of RGB565: each channel rounds to the nearest of its levels
// (32 for red and blue, 64 for green) on its own, and diffuses its own
// error, as one tone does.
std::unique_ptr<RowDecider> MakeRgb565Decider(const DeciderSetup& setup,
                                              Dither dither);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_RGB565_DECIDERS_H_

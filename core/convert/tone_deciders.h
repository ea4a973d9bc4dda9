// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_TONE_DECIDERS_H_
#define PIXTRATE_CORE_CONVERT_TONE_DECIDERS_H_

#include <memory>

#include "core/convert/row_decider.h"

namespace pixtrate {

// The deciders of the formats of one tone per pixel (mono, grey), each
// pixel's tone s = R + G + B: mono decides dark (1) or light (0) against 3N,
// grey rounds to the nearest of its levels.
std::unique_ptr<RowDecider> MakeToneDecider(const DeciderSetup& setup,
                                            Dither dither);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_TONE_DECIDERS_H_

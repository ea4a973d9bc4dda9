// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_PLANES_DECIDERS_H_
#define PIXTRATE_CORE_CONVERT_PLANES_DECIDERS_H_

#include <memory>

#include "core/convert/row_decider.h"

namespace pixtrate {

// The deciders of the formats of a black and a colour ink on white: each
// pixel becomes the nearest of white, black and the ink (values 0, 1, 2).
// They take no ordered matrix: a matrix shifts a tone, and the inks are not
// a scale of tones.
std::unique_ptr<RowDecider> MakePlanesDecider(const DeciderSetup& setup,
                                              Dither dither);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_PLANES_DECIDERS_H_

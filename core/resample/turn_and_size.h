// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_TURN_AND_SIZE_H_
#define PIXTRATE_CORE_RESAMPLE_TURN_AND_SIZE_H_

#include <functional>

#include "core/fields/field_rules.h"
#include "core/image/image_table.h"
#include "core/image/turn.h"
#include "core/resample/fit.h"

namespace pixtrate {

// What happens to a picture before its arrays are decided, the same for a
// still picture and for every frame of an animation, in the window and in
// pixtrate-cli.
struct Shaping {
  Turn turn;
  // The size for a picture that stands, turned, width x height; none keeps
  // the picture's own size.
  std::function<OutputSize(int width, int height)> size;
  // How the picture meets that size when its shape differs.
  Fitting fitting{};
};

// Turns the picture in `id` of `table`, then fits it to the size
// `shaping` gives. Turned first, so that the sizes apply to the picture as
// it will stand. False when the memory for either cannot be had.
bool TurnAndSize(ImageTable& table, ImageId id, const Shaping& shaping);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_TURN_AND_SIZE_H_

// SPDX-License-Identifier: MIT
#include "core/resample/turn_and_size.h"

#include <optional>
#include <utility>

#include "core/resample/fit.h"

namespace pixtrate {

bool TurnAndSize(ImageTable& table, ImageId id, const Shaping& shaping) {
  const RasterImage* image = table.Find(id);
  if (image == nullptr) return false;
  if (!shaping.turn.IsNone()) {
    // TurnedImage gives nullopt for no turn too, so only a turn asked for
    // and not given means the memory ran out.
    std::optional<RasterImage> turned = TurnedImage(*image, shaping.turn);
    if (!turned) return false;
    table.Store(id, std::move(*turned));
  }
  if (!shaping.size) return true;
  const OutputSize size =
      shaping.size(table.GetImageWidth(id), table.GetImageHeight(id));
  return FitImage(table, id, size.width, size.height, shaping.fitting);
}

}  // namespace pixtrate

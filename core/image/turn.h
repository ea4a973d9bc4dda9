// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_TURN_H_
#define PIXTRATE_CORE_IMAGE_TURN_H_

#include <optional>
#include <span>
#include <string_view>

#include "core/base/named_value.h"
#include "core/image/raster_image.h"

namespace pixtrate {

// How a picture is turned before anything else happens to it: mirrored
// first, then rotated clockwise.
enum class Rotation { k0, k90, k180, k270, kCount };
enum class Mirror { kNone, kHorizontal, kVertical, kCount };

struct Turn {
  Rotation rotation = Rotation::k0;
  Mirror mirror = Mirror::kNone;

  bool IsNone() const {
    return rotation == Rotation::k0 && mirror == Mirror::kNone;
  }
  bool operator==(const Turn&) const = default;
};

std::span<const NamedValue<Rotation>> RotationTable();
std::span<const NamedValue<Mirror>> MirrorTable();
std::string_view NameOf(Rotation rotation);
std::string_view NameOf(Mirror mirror);
std::optional<Rotation> RotationNamed(std::string_view name);
std::optional<Mirror> MirrorNamed(std::string_view name);

// Whether the turn swaps width and height (90 or 270 degrees).
bool SwapsSides(const Turn& turn);

// The picture turned: mirrored left to right (horizontal) or top to bottom
// (vertical), then rotated clockwise; depth, alpha and source depth kept.
// nullopt when the memory cannot be had. A turn of none copies nothing and
// gives nullopt as well: the picture stays as it is.
std::optional<RasterImage> TurnedImage(const RasterImage& image,
                                       const Turn& turn);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_TURN_H_

// SPDX-License-Identifier: MIT
#include "core/image/turn.h"

#include <cstring>

namespace pixtrate {
namespace {

constexpr NamedValue<Rotation> kRotations[] = {
    {Rotation::k0, "0", "as it is"},
    {Rotation::k90, "90", "a quarter turn clockwise"},
    {Rotation::k180, "180", "upside down"},
    {Rotation::k270, "270", "a quarter turn anticlockwise"},
};
static_assert(RowsFollowTheirEnum(kRotations));

constexpr NamedValue<Mirror> kMirrors[] = {
    {Mirror::kNone, "none", "as it is"},
    {Mirror::kHorizontal, "horizontal", "left and right swap"},
    {Mirror::kVertical, "vertical", "top and bottom swap"},
};
static_assert(RowsFollowTheirEnum(kMirrors));

template <typename Enum, typename Row>
std::optional<Enum> Named(std::span<const Row> rows, std::string_view name) {
  for (const Row& row : rows) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

}  // namespace

std::span<const NamedValue<Rotation>> RotationTable() { return kRotations; }
std::span<const NamedValue<Mirror>> MirrorTable() { return kMirrors; }
std::string_view NameOf(Rotation rotation) {
  return kRotations[static_cast<size_t>(rotation)].name;
}
std::string_view NameOf(Mirror mirror) {
  return kMirrors[static_cast<size_t>(mirror)].name;
}
std::optional<Rotation> RotationNamed(std::string_view name) {
  return Named<Rotation>(RotationTable(), name);
}
std::optional<Mirror> MirrorNamed(std::string_view name) {
  return Named<Mirror>(MirrorTable(), name);
}

bool SwapsSides(const Turn& turn) {
  return turn.rotation == Rotation::k90 || turn.rotation == Rotation::k270;
}

std::optional<RasterImage> TurnedImage(const RasterImage& image,
                                       const Turn& turn) {
  if (turn.IsNone() || !image.pixels) return std::nullopt;
  const PixelLayout from = image.Layout();
  const int w = from.width, h = from.height;
  const bool swap = SwapsSides(turn);
  RasterImage turned;
  PixelLayout to;
  turned.pixels = AllocatePixels(swap ? h : w, swap ? w : h, from.depth, &to);
  if (!turned.pixels) return std::nullopt;
  turned.width = static_cast<int16_t>(to.width);
  turned.height = static_cast<int16_t>(to.height);
  turned.depth = image.depth;
  turned.source_depth = image.source_depth;
  const size_t bytes = static_cast<size_t>(from.BytesPerPixel());
  // Each pixel of the turned picture is looked up in the original: (x, y)
  // in the turned one comes from (sx, sy) before the rotation, which the
  // mirror took from (mx, my).
  for (int y = 0; y < to.height; ++y) {
    uint8_t* out = turned.pixels.get() + to.Offset(0, y);
    for (int x = 0; x < to.width; ++x, out += bytes) {
      int sx = x, sy = y;
      switch (turn.rotation) {
        case Rotation::k0:
        case Rotation::kCount:
          break;
        case Rotation::k90:  // clockwise: the left column becomes the top row
          sx = y;
          sy = h - 1 - x;
          break;
        case Rotation::k180:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case Rotation::k270:
          sx = w - 1 - y;
          sy = x;
          break;
      }
      if (turn.mirror == Mirror::kHorizontal) sx = w - 1 - sx;
      if (turn.mirror == Mirror::kVertical) sy = h - 1 - sy;
      std::memcpy(out, image.pixels.get() + from.Offset(sx, sy), bytes);
    }
  }
  return turned;
}

}  // namespace pixtrate

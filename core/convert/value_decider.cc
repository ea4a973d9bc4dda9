// SPDX-License-Identifier: MIT
#include "core/convert/value_decider.h"

#include "core/convert/planes_deciders.h"
#include "core/convert/rgb565_deciders.h"
#include "core/convert/tone_deciders.h"

namespace pixtrate {
namespace {

constexpr BayerMatrix MakeBayer8() {
  BayerMatrix m{};
  for (size_t y = 0; y < 8; ++y) {
    for (size_t x = 0; x < 8; ++x) m[y][x] = kBayer8Cells[8 * y + x];
  }
  return m;
}
constexpr BayerMatrix kBayer8 = MakeBayer8();

// The deciders of each format kind, which make one for any method.
using KindDeciders = std::unique_ptr<RowDecider> (*)(const DeciderSetup&,
                                                     Dither);
KindDeciders DecidersOf(FormatKind kind) {
  switch (kind) {
    case FormatKind::kMono:
    case FormatKind::kGrey:
      return &MakeToneDecider;
    case FormatKind::kRgb565:
      return &MakeRgb565Decider;
    case FormatKind::kPlanes:
      return &MakePlanesDecider;
  }
  return nullptr;
}

}  // namespace

const BayerMatrix& Bayer8() { return kBayer8; }

int ToneOf(int red, int green, int blue, int alpha, Background background,
           Tone tone) {
  if (background != Background::kNone) {
    const int k = background == Background::kWhite ? 255 : 0;
    red = OverBackground(red, alpha, k);
    green = OverBackground(green, alpha, k);
    blue = OverBackground(blue, alpha, k);
  }
  return tone == Tone::kLuma ? 3 * LumaOf(red, green, blue)
                             : red + green + blue;
}

ValueDecider::ValueDecider(const OutputOptions& options, int width,
                           int bytes_per_pixel)
    : rows_(options, width, bytes_per_pixel) {
  const FormatRow& format = FormatOf(options.format);
  const DeciderSetup setup{
      format,
      width,
      bytes_per_pixel,
      // Without alpha every pixel is opaque and a background changes
      // nothing: (c*255 + 127) / 255 = c.
      options.background != Background::kNone && bytes_per_pixel == 4 &&
          rows_.LeaveBackground(),
      options.background == Background::kWhite ? 255 : 0,
      options.invert && format.takes_invert,
      options.threshold,
  };
  // What a format does not take it passes over, as ChooseFormat does.
  const Dither dither =
      format.Takes(options.dither) ? options.dither : Dither::kNone;
  decider_ = DecidersOf(format.kind)(setup, dither);
}

}  // namespace pixtrate

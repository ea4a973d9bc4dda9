// SPDX-License-Identifier: MIT
#include "core/convert/channel_adjustments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pixtrate {
namespace {

int Clamped(int v) { return std::clamp(v, 0, 255); }

// Rounded half away from 128, so that contrast treats lighter and darker
// values alike.
int WithContrast(int v, int contrast) {
  // With contrast 50, 129 gives n = 150 and becomes 130, while 127 gives -150 and becomes 126.
  const int n = (v - 128) * (100 + contrast);
  const int step = (std::abs(n) + 50) / 100;
  return Clamped(128 + (n < 0 ? -step : step));
}

int WithGamma(int v, int gamma) {
  // Gamma must not be 0, as its inverse is the exponent. At 200, 64 becomes 128; 0 and 255 stay.
  const double g = gamma / 100.0;
  return Clamped(
      static_cast<int>(std::floor(255.0 * std::pow(v / 255.0, 1.0 / g) + 0.5)));
}

}  // namespace

bool AdjustsChannels(const OutputOptions& options) {
  return options.brightness != 0 || options.contrast != 0 ||
         options.gamma != kNeutralGamma;
}

ChannelTable ChannelAdjustments(const OutputOptions& options) {
  ChannelTable table{};
  for (int c = 0; c < 256; ++c) {
    // Clamping between steps matters: 200 with brightness 100 stops at 255, which contrast -50
    // turns into 192, not 214.
    int v = Clamped(c + options.brightness);
    v = WithContrast(v, options.contrast);
    v = WithGamma(v, options.gamma);
    table[static_cast<size_t>(c)] = static_cast<uint8_t>(v);
  }
  return table;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_BASE_PIXEL_CHANNELS_H_
#define PIXTRATE_CORE_BASE_PIXEL_CHANNELS_H_

#include <cstdint>

namespace pixtrate {

// (c*a + k*(255 - a) + 127) / 255 for c, a in 0..255: channel c laid over
// the background value k (255 or 0) by its alpha. The sum never exceeds
// 65152, and up to 65534 (x + 1 + x / 256) / 256 is exactly x / 255, with
// shifts only.
inline int OverBackground(int c, int alpha, int k) {
  const unsigned x = static_cast<unsigned>(c * alpha + k * (255 - alpha) + 127);
  return static_cast<int>((x + 1 + (x >> 8)) >> 8);
}

// Channel i (0 blue, 1 green, 2 red, as stored) of a pixel, laid over the
// background k first when kBlend.
template <bool kBlend>
inline int BlendedChannel(const uint8_t* p, int i, int k) {
  if constexpr (kBlend) {
    return OverBackground(p[i], p[3], k);
  } else {
    return p[i];
  }
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BASE_PIXEL_CHANNELS_H_

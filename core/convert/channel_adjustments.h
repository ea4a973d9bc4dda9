// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_CHANNEL_ADJUSTMENTS_H_
#define PIXTRATE_CORE_CONVERT_CHANNEL_ADJUSTMENTS_H_

#include <array>
#include <cstdint>

#include "core/options/output_options.h"

namespace pixtrate {

// What each value of a red, green or blue channel becomes.
using ChannelTable = std::array<uint8_t, 256>;

// Whether the options change any channel value; with the defaults the
// pictures are decided as they come, without a pass of their own.
bool AdjustsChannels(const OutputOptions& options);

// Brightness, contrast and gamma applied one after the other to every
// channel value, each result clamped to 0..255: v + B; then 128 + sign(n)
// ((|n| + 50) div 100) with n = (v - 128)(100 + C); then
// floor(255 (v / 255)^(1 / G) + 0.5) for G = gamma / 100. Gamma is worked
// in doubles, which is why it is tabled once rather than per pixel.
ChannelTable ChannelAdjustments(const OutputOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_CHANNEL_ADJUSTMENTS_H_

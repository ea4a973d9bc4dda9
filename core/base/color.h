// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_BASE_COLOR_H_
#define PIXTRATE_CORE_BASE_COLOR_H_

#include <cstdint>

namespace pixtrate {

// A colour word: red in bits 0-7, green in 8-15, blue in 16-23. Bits 24-31
// are 0 in every value read from an image and ignored in every value written,
// so an alpha byte is never read or changed through a ColorValue.
using ColorValue = uint32_t;

inline constexpr ColorValue kBlack = 0x000000;
inline constexpr ColorValue kWhite = 0xFFFFFF;

constexpr int RedOf(ColorValue c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorValue c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorValue c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// The arguments are deliberately not masked: MakeColor(256, 0, 0) carries into
// green. Callers pass bytes; a value out of range is theirs to avoid.
constexpr ColorValue MakeColor(int red, int green, int blue) {
  return static_cast<ColorValue>(red) + (static_cast<ColorValue>(green) << 8) +
         (static_cast<ColorValue>(blue) << 16);
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BASE_COLOR_H_

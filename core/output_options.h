// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_OUTPUT_OPTIONS_H_
#define PIXTRATE_CORE_OUTPUT_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/array_name.h"

namespace pixtrate {

// How a pixel's tone s = R + G + B (0..765) becomes dark or light.
enum class Dither { kNone, kFloydSteinberg, kAtkinson, kBayer };

// What a partly transparent pixel is laid over before its tone is taken:
// nothing (its colour alone counts), white or black.
enum class Background { kNone, kWhite, kBlack };

// How the bits are arranged in the array; each suits a display library.
enum class BitLayout {
  kPixtrate,  // 16-bit width and height, then one unpadded bit stream, LSB
              // first
  kXbm,       // rows padded to bytes, leftmost pixel in bit 0
  kMsbRows,   // rows padded to bytes, leftmost pixel in bit 7
  kPages,     // vertical bytes, 8 rows to a page, top row in bit 0
  kSprite,    // 8-bit width and height, then kPages
};

// Where the array lives: PROGMEM (AVR flash) or plain const data, which
// chips with addressable flash (ESP32, ARM, RP2040) read directly.
enum class Storage { kProgmem, kConst };

inline constexpr int kDefaultThreshold = 128;
inline constexpr int kMaxThreshold = 255;
inline constexpr std::string_view kDefaultArrayName = "imageData";
// The sprite layout stores each side in one byte.
inline constexpr int kMaxSpriteSide = 255;

// Everything that shapes the code text besides the picture. The defaults
// give the text every earlier version wrote.
struct OutputOptions {
  int threshold = kDefaultThreshold;  // 0..255; light when s > 3 * threshold
  Dither dither = Dither::kNone;
  bool invert = false;
  Background background = Background::kNone;
  BitLayout layout = BitLayout::kPixtrate;
  std::string name = std::string(kDefaultArrayName);
  Storage storage = Storage::kProgmem;

  bool operator==(const OutputOptions&) const = default;
};

// The names the command line and the window use for each value, in the
// order of the enum: "none", "floyd-steinberg", "atkinson", "bayer"; ...
std::span<const std::string_view> DitherNames();
std::span<const std::string_view> BackgroundNames();
std::span<const std::string_view> LayoutNames();
std::span<const std::string_view> StorageNames();

std::string_view NameOf(Dither dither);
std::string_view NameOf(Background background);
std::string_view NameOf(BitLayout layout);
std::string_view NameOf(Storage storage);

// The value with that name, or nullopt.
std::optional<Dither> DitherNamed(std::string_view name);
std::optional<Background> BackgroundNamed(std::string_view name);
std::optional<BitLayout> LayoutNamed(std::string_view name);
std::optional<Storage> StorageNamed(std::string_view name);

// Why a picture of width x height cannot be written in `layout`, or empty:
// the sprite layout holds each side in one byte.
std::string LayoutSizeProblem(BitLayout layout, int width, int height);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_OUTPUT_OPTIONS_H_

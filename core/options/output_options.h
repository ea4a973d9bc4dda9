// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_OPTIONS_OUTPUT_OPTIONS_H_
#define PIXTRATE_CORE_OPTIONS_OUTPUT_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/named_value.h"

namespace pixtrate {

// What the user chose: the values of the options, each the name of a row
// of its table. The tables of the formats (convert/pixel_formats.h), the
// dithering methods (convert/dither_methods.h) and the layouts
// (code/array_layouts.h) live with the code that uses their functions;
// code/option_rules.h holds the rules between them.

// What a pixel becomes in the array: one dark bit, a grey level, an RGB565
// word, or the inks of a three-colour e-paper display.
enum class PixelFormat {
  kMono,
  kGrey2,
  kGrey4,
  kGrey8,
  kRgb565,
  kBlackRed,
  kBlackYellow,
  kCount
};

// What a pixel's tone s is made of: the plain sum of its channels (mean)
// or three times its luma, which weighs green most as the eye does.
enum class Tone { kMean, kLuma, kCount };

// What a partly transparent pixel is laid over before it is decided:
// nothing (its colour alone counts), white or black.
enum class Background { kNone, kWhite, kBlack, kCount };

// How the values are arranged in the array; each suits a display library.
enum class BitLayout {
  kPixtrate,  // 16-bit width and height, then one unpadded bit stream
  kXbm,       // rows padded to bytes, first pixel in the low bits
  kMsbRows,   // rows padded to bytes, first pixel in the high bits
  kPages,     // vertical bytes, 8 rows to a page, top row in bit 0
  kSprite,    // 8-bit width and height, then kPages
  kWords,     // one 16-bit entry per pixel, row-major
  kCount
};

// How the error of a pixel, or a pattern, spreads tones over the picture;
// convert/dither_methods.h holds each method's row.
enum class Dither { kNone, kFloydSteinberg, kAtkinson, kBayer, kCount };

// Where the array lives: PROGMEM (AVR flash) or plain const data, which
// chips with addressable flash (ESP32, ARM, RP2040) read directly.
enum class Storage { kProgmem, kConst, kCount };

inline constexpr int kDefaultThreshold = 128;
inline constexpr int kMaxThreshold = 255;
// The adjustments' ranges; gamma is held in hundredths.
inline constexpr int kMaxBrightness = 255;  // and -255
inline constexpr int kMaxContrast = 100;    // and -100
inline constexpr int kNeutralGamma = 100;
inline constexpr int kMinGamma = 10;
inline constexpr int kMaxGamma = 1000;
inline constexpr std::string_view kDefaultArrayName = "imageData";
// The sprite layout stores each side in one byte.
inline constexpr int kMaxSpriteSide = 255;

// Everything that shapes the code text besides the picture. The defaults
// are what the window starts with and what the CLI writes without options.
struct OutputOptions {
  PixelFormat format = PixelFormat::kMono;
  int threshold = kDefaultThreshold;  // mono only: light when s > 3N
  // Mono only: N chosen from the picture's tones instead (AutomaticThreshold).
  bool auto_threshold = false;
  Tone tone = Tone::kMean;  // mono and grey; the colour formats pass it over
  // Applied to red, green and blue, in this order, before anything else
  // (ChannelAdjustments).
  int brightness = 0;         // -255..255, added
  int contrast = 0;           // -100..100, a percentage more or less
  int gamma = kNeutralGamma;  // 0.10..10.00 in hundredths; above 1 lightens
  Dither dither = Dither::kNone;
  bool invert = false;  // the exact negative of the values decided
  Background background = Background::kNone;
  BitLayout layout = BitLayout::kPixtrate;
  std::string name = std::string(kDefaultArrayName);
  Storage storage = Storage::kProgmem;
  // Each array packed, for pixtrate_unpack on the chip.
  bool pack = false;

  bool operator==(const OutputOptions&) const = default;
};

std::span<const NamedValue<Tone>> ToneTable();
std::span<const NamedValue<Background>> BackgroundTable();
std::span<const NamedValue<Storage>> StorageTable();

std::string_view NameOf(Tone tone);
std::string_view NameOf(Background background);
std::string_view NameOf(Storage storage);
std::optional<Tone> ToneNamed(std::string_view name);
std::optional<Background> BackgroundNamed(std::string_view name);
std::optional<Storage> StorageNamed(std::string_view name);
std::string ToneNameList();
std::string BackgroundNameList();
std::string StorageNameList();

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_OPTIONS_OUTPUT_OPTIONS_H_

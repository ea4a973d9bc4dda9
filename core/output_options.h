// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_OUTPUT_OPTIONS_H_
#define PIXTRATE_CORE_OUTPUT_OPTIONS_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/array_name.h"
#include "core/dither_methods.h"

namespace pixtrate {

// Every value of an option is one row of a table (its name, the line that
// says what it is for, and for formats and layouts what they allow and
// their functions). The enums name the rows: each ends with kCount, and
// each table is checked at compile time to hold one row per value, in the
// enum's order, so that a value without a row does not build. Lists that
// the CLI, the window and the README show are made from the tables.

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

// Where the array lives: PROGMEM (AVR flash) or plain const data, which
// chips with addressable flash (ESP32, ARM, RP2040) read directly.
enum class Storage { kProgmem, kConst, kCount };

// A row of the tables of the simple options.
template <typename Enum>
struct NamedValue {
  Enum value;
  std::string_view name;
  std::string_view help;
};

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

std::span<const DitherRow> DitherTable();
std::span<const NamedValue<Tone>> ToneTable();
std::span<const NamedValue<Background>> BackgroundTable();
std::span<const NamedValue<Storage>> StorageTable();

std::string_view NameOf(PixelFormat format);
std::string_view NameOf(Dither dither);
std::string_view NameOf(Tone tone);
std::string_view NameOf(Background background);
std::string_view NameOf(BitLayout layout);
std::string_view NameOf(Storage storage);

// The value with that name, or nullopt.
std::optional<PixelFormat> FormatNamed(std::string_view name);
std::optional<Dither> DitherNamed(std::string_view name);
std::optional<Tone> ToneNamed(std::string_view name);
std::optional<Background> BackgroundNamed(std::string_view name);
std::optional<BitLayout> LayoutNamed(std::string_view name);
std::optional<Storage> StorageNamed(std::string_view name);

// "a, b or c": the names of a table's rows, for messages and usage lines.
std::string NameList(std::span<const std::string_view> names);
std::string FormatNameList();
std::string DitherNameList();
std::string ToneNameList();
std::string BackgroundNameList();
std::string LayoutNameList();
std::string StorageNameList();

// Why the options cannot be used together, naming the two that clash as
// the command line spells them ("--layout pages does not suit --format
// grey4, which takes msb-rows or xbm"), or an adjustment outside its
// range, or empty. The threshold and the tone are not among them: the
// formats that do not use them pass them over.
std::string OptionsProblem(const OutputOptions& options);

// Makes `format` the format of `options`, and what it does not take
// follows: a layout it does not allow becomes its default, a dithering
// method it does not take none, and inversion off where it takes none.
void ChooseFormat(OutputOptions& options, PixelFormat format);

// Why a picture of width x height cannot be written in `layout`, or empty:
// the sprite layout holds each side in one byte.
std::string LayoutSizeProblem(BitLayout layout, int width, int height);

// Checks at compile time that a table holds one row per value of its enum,
// in the enum's order.
template <typename Row, size_t N>
constexpr bool RowsFollowTheirEnum(const Row (&rows)[N]) {
  using Enum = decltype(rows[0].value);
  if (N != static_cast<size_t>(Enum::kCount)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<size_t>(rows[i].value) != i) return false;
  }
  return true;
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_OUTPUT_OPTIONS_H_

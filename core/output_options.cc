// SPDX-License-Identifier: MIT
#include "core/output_options.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/array_layouts.h"
#include "core/pixel_formats.h"

namespace pixtrate {
namespace {

// kDitherRows is not defined in this file, but NameOf(Dither) indexes it by the enum's value, so
// its order is checked here.
static_assert(RowsFollowTheirEnum(kDitherRows));

// The factor 3 in the luma row gives it the range of the plain sum, 0 to 765, so that a threshold
// compared as s > 3N means the same for both tones.
constexpr NamedValue<Tone> kTones[] = {
    {Tone::kMean, "mean", "s = R + G + B: every channel counts alike"},
    {Tone::kLuma, "luma",
     "s = 3 x (0.299 R + 0.587 G + 0.114 B): green counts most, blue least, "
     "as the eye sees them"},
};
static_assert(RowsFollowTheirEnum(kTones));

constexpr NamedValue<Background> kBackgrounds[] = {
    {Background::kNone, "none",
     "the colour alone counts, however transparent the pixel"},
    {Background::kWhite, "white", "transparent pixels are laid over white"},
    {Background::kBlack, "black", "transparent pixels are laid over black"},
};
static_assert(RowsFollowTheirEnum(kBackgrounds));

constexpr NamedValue<Storage> kStorages[] = {
    {Storage::kProgmem, "progmem",
     "'static const uint8_t PROGMEM': in the flash of an AVR"},
    {Storage::kConst, "const",
     "plain 'static const uint8_t', for chips that read flash as memory "
     "(ESP32, ARM, RP2040)"},
};
static_assert(RowsFollowTheirEnum(kStorages));

// Reads the row at the enum's number with no bounds check: Storage::kConst is 1 and takes the
// second row. The static_asserts on the tables make this right for real values; kCount would read
// past the end.
template <typename Row>
std::string_view NameIn(std::span<const Row> rows, size_t index) {
  return rows[index].name;
}

// Compares names exactly, case included, and takes the first match. Enum comes first because it
// cannot be deduced from the arguments: callers name it, and Row follows from the span. Any row
// type with a name and a value will do.
template <typename Enum, typename Row>
std::optional<Enum> Named(std::span<const Row> rows, std::string_view name) {
  for (const Row& row : rows) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

// Collects views of the names without copying them; NameList then copies the characters into the
// string it returns.
template <typename Row>
std::string NamesOf(std::span<const Row> rows) {
  std::vector<std::string_view> names;
  for (const Row& row : rows) names.push_back(row.name);
  return NameList(names);
}

// Joins an option and its value as they are typed: "--format" and "grey4" give "--format grey4".
std::string Quoted(std::string_view option, std::string_view value) {
  std::string text(option);
  return text.append(" ").append(value);
}

std::string OutsideRange(std::string_view option, std::string_view value,
                         std::string_view range) {
  return Quoted(option, value) + " lies outside " + std::string(range);
}

// Gamma in hundredths, written as given: 2.5 for 250, 0.05 for 5.
std::string GammaText(int hundredths) {
  // Widened before abs, since the magnitude of the lowest int does not fit in an int.
  const int64_t magnitude = std::abs(int64_t{hundredths});
  // The sign is written on its own because the whole part may be 0 and would lose it: -5 becomes
  // "-0.05".
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  // The tenths digit is written even when it is 0, and a 0 in the hundredths is dropped: 205 gives
  // "2.05", 250 gives "2.5" and 100 gives "1".
  if (const int64_t rest = magnitude % 100; rest != 0) {
    text += '.';
    text += std::to_string(rest / 10);
    if (rest % 10 != 0) text += std::to_string(rest % 10);
  }
  return text;
}

// Reports the first adjustment out of range, or an empty string; both ends of each range are
// allowed. The ranges in the messages are written out by hand, so they must change together with
// the constants.
std::string AdjustmentProblem(const OutputOptions& options) {
  if (options.brightness < -kMaxBrightness ||
      options.brightness > kMaxBrightness) {
    return OutsideRange("--brightness", std::to_string(options.brightness),
                        "-255 .. 255");
  }
  if (options.contrast < -kMaxContrast || options.contrast > kMaxContrast) {
    return OutsideRange("--contrast", std::to_string(options.contrast),
                        "-100 .. 100");
  }
  if (options.gamma < kMinGamma || options.gamma > kMaxGamma) {
    return OutsideRange("--gamma", GammaText(options.gamma), "0.1 .. 10");
  }
  return {};
}

}  // namespace

std::span<const DitherRow> DitherTable() { return kDitherRows; }
std::span<const NamedValue<Tone>> ToneTable() { return kTones; }
std::span<const NamedValue<Background>> BackgroundTable() {
  return kBackgrounds;
}
std::span<const NamedValue<Storage>> StorageTable() { return kStorages; }

std::string_view NameOf(PixelFormat format) { return FormatOf(format).name; }
std::string_view NameOf(Dither dither) {
  return NameIn(DitherTable(), static_cast<size_t>(dither));
}
std::string_view NameOf(Tone tone) {
  return NameIn(ToneTable(), static_cast<size_t>(tone));
}
std::string_view NameOf(Background background) {
  return NameIn(BackgroundTable(), static_cast<size_t>(background));
}
std::string_view NameOf(BitLayout layout) { return LayoutOf(layout).name; }
std::string_view NameOf(Storage storage) {
  return NameIn(StorageTable(), static_cast<size_t>(storage));
}

std::optional<PixelFormat> FormatNamed(std::string_view name) {
  return Named<PixelFormat>(FormatTable(), name);
}
std::optional<Dither> DitherNamed(std::string_view name) {
  return Named<Dither>(DitherTable(), name);
}
std::optional<Tone> ToneNamed(std::string_view name) {
  return Named<Tone>(ToneTable(), name);
}
std::optional<Background> BackgroundNamed(std::string_view name) {
  return Named<Background>(BackgroundTable(), name);
}
std::optional<BitLayout> LayoutNamed(std::string_view name) {
  return Named<BitLayout>(LayoutTable(), name);
}
std::optional<Storage> StorageNamed(std::string_view name) {
  return Named<Storage>(StorageTable(), name);
}

// The last separator is " or ", the earlier ones are commas: three names give "a, b or c", two
// give "a or b". One name stands alone, and no names give an empty string.
std::string NameList(std::span<const std::string_view> names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}
std::string FormatNameList() { return NamesOf(FormatTable()); }
std::string DitherNameList() { return NamesOf(DitherTable()); }
std::string ToneNameList() { return NamesOf(ToneTable()); }
std::string BackgroundNameList() { return NamesOf(BackgroundTable()); }
std::string LayoutNameList() { return NamesOf(LayoutTable()); }
std::string StorageNameList() { return NamesOf(StorageTable()); }

// Stops at the first problem: layout, dithering and inversion are checked against the format, then
// the adjustments, which do not depend on it.
std::string OptionsProblem(const OutputOptions& options) {
  const FormatRow& format = FormatOf(options.format);
  const std::string with = Quoted("--format", format.name);
  if (!format.Allows(options.layout)) {
    std::vector<std::string_view> names;
    for (BitLayout layout : format.Layouts()) names.push_back(NameOf(layout));
    return Quoted("--layout", NameOf(options.layout)) + " does not suit " +
           with + ", which takes " + NameList(names);
  }
  if (!format.Takes(options.dither)) {
    return Quoted("--dither", NameOf(options.dither)) + " does not suit " +
           with + ": " + std::string(format.dither_refusal);
  }
  if (!format.takes_invert && options.invert) {
    return "--invert does not suit " + with +
           ": a negative of its inks is no three-colour picture";
  }
  return AdjustmentProblem(options);
}

// Settles the three points that OptionsProblem checks against the format, and changes a setting
// only where the new format refuses it. What is replaced is not remembered, so going back to the
// former format does not restore it. Adjustments are left alone, even out of range.
void ChooseFormat(OutputOptions& options, PixelFormat format) {
  const FormatRow& row = FormatOf(format);
  options.format = format;
  if (!row.Allows(options.layout)) options.layout = row.DefaultLayout();
  if (!row.Takes(options.dither)) options.dither = Dither::kNone;
  if (!row.takes_invert) options.invert = false;
}

// Other layouts pass at any size. For sprites each side is checked by itself: 255 x 255 passes,
// 256 x 1 does not. There is no lower bound here.
std::string LayoutSizeProblem(BitLayout layout, int width, int height) {
  if (layout != BitLayout::kSprite ||
      (width <= kMaxSpriteSide && height <= kMaxSpriteSide)) {
    return {};
  }
  return "the sprite layout holds at most " + std::to_string(kMaxSpriteSide) +
         " x " + std::to_string(kMaxSpriteSide) + " pixels; the picture is " +
         std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace pixtrate

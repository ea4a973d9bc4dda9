// SPDX-License-Identifier: MIT
#include "core/code/option_rules.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pixtrate {
namespace {

// Joins the two with a space and adds no quotation marks: "--format grey4".
std::string Quoted(std::string_view option, std::string_view value) {
  std::string text(option);
  return text.append(" ").append(value);
}

// For example "--gamma 0.05 lies outside 0.1 .. 10".
std::string OutsideRange(std::string_view option, std::string_view value,
                         std::string_view range) {
  return Quoted(option, value) + " lies outside " + std::string(range);
}

// Gamma in hundredths, written as given: 2.5 for 250, 0.05 for 5.
std::string GammaText(int hundredths) {
  // Widened before abs, since the lowest int has no positive counterpart in an int. The value may
  // be any number here: this text is made for those that failed the range check.
  const int64_t magnitude = std::abs(int64_t{hundredths});
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  // 205 leaves 5 and gives "2.05"; 210 leaves 10 and gives "2.1", its last zero dropped.
  if (const int64_t rest = magnitude % 100; rest != 0) {
    text += '.';
    text += std::to_string(rest / 10);
    if (rest % 10 != 0) text += std::to_string(rest % 10);
  }
  return text;
}

// Both ends of each range are allowed. The ranges in the messages are written out by hand, so they
// must change together with the constants.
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

// Stops at the first clash: layout, dithering, inversion, then the adjustments.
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

// Settles the same three clashes that OptionsProblem looks for, but leaves the adjustments alone,
// so one outside its range is still reported afterwards. Choices that suit the new format are
// kept; a replaced one does not return when the earlier format is chosen again.
void ChooseFormat(OutputOptions& options, PixelFormat format) {
  const FormatRow& row = FormatOf(format);
  options.format = format;
  if (!row.Allows(options.layout)) options.layout = row.DefaultLayout();
  if (!row.Takes(options.dither)) options.dither = Dither::kNone;
  if (!row.takes_invert) options.invert = false;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/code/option_rules.h"

#include <vector>

namespace pixtrate {
namespace {

std::string Quoted(std::string_view option, std::string_view value) {
  std::string text(option);
  return text.append(" ").append(value);
}

}  // namespace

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
  return {};
}

void ChooseFormat(OutputOptions& options, PixelFormat format) {
  const FormatRow& row = FormatOf(format);
  options.format = format;
  if (!row.Allows(options.layout)) options.layout = row.DefaultLayout();
  if (!row.Takes(options.dither)) options.dither = Dither::kNone;
  if (!row.takes_invert) options.invert = false;
}

}  // namespace pixtrate

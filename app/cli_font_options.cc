// SPDX-License-Identifier: MIT
#include "app/cli_font_options.h"

#include <string_view>

#include "app/array_names.h"
#include "app/cli_option_rows.h"
#include "app/ends_with.h"
#include "core/font/char_list.h"

namespace pixtrate {
namespace {

// --size N (pixels) or Npt, at --dpi.
std::string CheckSize(const FontChoices& g, FontOptions& options) {
  if (!g.size_text) {
    if (g.dpi) return "--dpi goes with --size Npt";
    return {};
  }
  std::string_view text = *g.size_text;
  const bool points = text.size() > 2 && text.substr(text.size() - 2) == "pt";
  if (points) text.remove_suffix(2);
  const std::optional<int> value = ParseWholeNumber(text, 1, kMaxFontSize);
  if (!value) {
    return "--size takes N pixels or Npt points, N a whole number from 1 to " +
           std::to_string(kMaxFontSize) + ", not '" + *g.size_text + "'";
  }
  if (g.dpi && !points) return "--dpi goes with --size Npt, not pixels";
  options.size = FontSize{*value, points, g.dpi.value_or(kDefaultFontDpi)};
  return {};
}

// The codes asked for and whether the format and the layout take them.
std::string CheckCodes(const FontChoices& g, FontOptions& options) {
  options.format = g.format != nullptr ? g.format : &FontFormatTable()[0];
  options.layout = g.layout != nullptr ? g.layout : &FontLayoutTable()[0];
  if (options.format->levels > 2 && !options.layout->grey) {
    return "--format " + std::string(options.format->name) +
           " does not suit --layout " + std::string(options.layout->name) +
           ": its fonts are mono";
  }
  options.codes = g.chars || g.text
                      ? MergeChars(g.chars.value_or(std::vector<char32_t>()),
                                   g.text.value_or(std::vector<char32_t>()))
                      : *ParseCharList("32-126", nullptr);
  if (options.codes.empty()) return "--text names no character";
  const char32_t last = options.codes.back();
  if (last > options.layout->max_code) {
    std::vector<std::string_view> others;
    for (const FontLayoutRow& row : FontLayoutTable()) {
      if (row.max_code >= last) others.push_back(row.name);
    }
    return "--layout " + std::string(options.layout->name) +
           " holds codes up to " + CharName(options.layout->max_code) +
           ", not " + CharName(last) +
           (others.empty() ? std::string()
                           : "; --layout " + NameList(others) + " hold it");
  }
  return {};
}

}  // namespace

std::optional<FontOptions> ParseFontOptions(std::span<const char* const> args,
                                            std::string* error) {
  CliOptions given;
  given.command = CliCommand::kFont;
  if (!ApplyArguments(args, given, error)) return std::nullopt;
  if (given.inputs.empty()) {
    *error = "no font given";
    return std::nullopt;
  }
  FontOptions options;
  options.font_file = given.input();
  options.output = given.output;
  if (given.name_given) options.name = given.code.name;
  options.storage = given.code.storage;
  options.header = given.header;
  for (std::string problem :
       {CheckSize(given.font, options), CheckCodes(given.font, options)}) {
    if (!problem.empty()) {
      *error = std::move(problem);
      return std::nullopt;
    }
  }
  return options;
}

std::string DefaultFontName(const FontOptions& options) {
  std::string_view file = options.font_file;
  // A compressed font is named after the font inside: ter-u12n.pcf.gz.
  if (EndsWithNoCase(file, ".gz")) file.remove_suffix(3);
  std::string name = ArrayNameForFile(file);
  if (options.size) {
    name += std::to_string(options.size->value) +
            (options.size->points ? "pt" : "px");
  }
  if (options.layout->names_bits) {
    const bool seven =
        options.codes.front() >= 32 && options.codes.back() <= 127;
    name += seven ? "7b" : "8b";
  }
  return name;
}

}  // namespace pixtrate

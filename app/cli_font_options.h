// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_FONT_OPTIONS_H_
#define PIXTRATE_APP_CLI_FONT_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/code/option_rules.h"
#include "core/font/font_layouts.h"
#include "input/font_file.h"

namespace pixtrate {

// What `pixtrate-cli font` is asked for.
struct FontOptions {
  std::string font_file;
  std::optional<std::string> output;  // -o FILE; standard output without it
  std::optional<FontSize> size;       // --size N or Npt, --dpi
  // --chars, --text and --text-file together: the union. 32..126 when none
  // is given.
  std::vector<char32_t> codes;
  const FontFormatRow* format = nullptr;  // --format, mono by default
  const FontLayoutRow* layout = nullptr;  // --layout, gfx by default
  std::optional<std::string> name;        // --name
  Storage storage = Storage::kProgmem;
  bool header = false;
};

// Parses the arguments after "font" through the option rows. nullopt with
// a one-line `error` for a usage error. Reads the file of --text-file.
std::optional<FontOptions> ParseFontOptions(std::span<const char* const> args,
                                            std::string* error);

// The font's name when --name is not given: the file's stem and the size
// (FreeSans9pt, DejaVuSans12px), then for layouts named as the GFX
// library's fonts are, 7b when every code lies in 32..127 and 8b if not.
std::string DefaultFontName(const FontOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_FONT_OPTIONS_H_

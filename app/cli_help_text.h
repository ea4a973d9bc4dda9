// SPDX-License-Identifier: MIT
// How the usage text is laid out, and the lists of values that options
// show under their help lines, made from the tables of values.
#ifndef PIXTRATE_APP_CLI_HELP_TEXT_H_
#define PIXTRATE_APP_CLI_HELP_TEXT_H_

#include <string>
#include <string_view>

namespace pixtrate {

// The column at which help lines start.
inline constexpr size_t kHelpColumn = 27;

// `text` broken into lines of at most 78 characters, each starting at
// column `indent`; the first line continues `line`, which is padded to that
// column (or ended, when it is already wider).
std::string Wrapped(std::string line, size_t indent, std::string_view text);

// "  SPELLING   help...", the help wrapped at kHelpColumn.
std::string OptionHelp(std::string_view spelling, std::string_view help);

// One line "name: help" per row, under the option, and what the rows
// imply: the formats that refuse a dithering method, the layouts that
// each format takes.
std::string FitValues();
std::string FormatValues();
std::string DitherValues();
std::string BackgroundValues();
std::string LayoutValues();
std::string StorageValues();
std::string FontFormatValues();
std::string FontLayoutValues();

// The displays of --display list, one a line: name, size, format and
// what it is, in columns.
std::string DisplayList();

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_HELP_TEXT_H_

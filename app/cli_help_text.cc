// SPDX-License-Identifier: MIT
#include "app/cli_help_text.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/convert/dither_methods.h"
#include "core/convert/pixel_formats.h"
#include "core/font/font_layouts.h"

namespace pixtrate {
namespace {

// Builds the lists of values and the wrapped help lines of the usage text as plain strings.
// Wrapped does the line breaking: Rows hands it one table row at a time and Note a loose remark,
// both set under the help column. The value functions return such lists, and two of them go
// through the format table again to add which formats refuse a dithering method and which layouts
// each format takes. Nothing is kept between calls.
constexpr size_t kLineWidth = 78;

// One line per row of a table: "name: help", under the option.
template <typename Row>
std::string Rows(std::span<const Row> rows) {
  std::string text;
  for (const Row& row : rows) {
    // A four-letter name makes a heading of 29 spaces, the name and a colon, 34 characters; its
    // help starts at column 35, so one space parts them and later lines align under the first
    // word.
    text +=
        Wrapped(std::string(kHelpColumn + 2, ' ') + std::string(row.name) + ":",
                kHelpColumn + 4 + row.name.size(), row.help);
  }
  return text;
}

std::string Note(std::string_view text) {
  return Wrapped(std::string(kHelpColumn, ' '), kHelpColumn, text);
}

}  // namespace

std::string Wrapped(std::string line, size_t indent, std::string_view text) {
  const bool blank = line.find_first_not_of(' ') == std::string::npos;
  // A heading as wide as the indent would touch the help, so it gets a line of its own. An
  // all-blank line is exempt, or each Note would begin with an empty line.
  if (!blank && line.size() >= indent) {
    line += "\n";
    line.append(indent, ' ');
  } else {
    line.resize(indent, ' ');
  }
  size_t column = indent;
  bool first = true;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view()
                                           : text.substr(blank + 1);
    // The 1 is the space before the word: at column 60 a word of 17 characters ends at 78 and
    // stays, one of 18 moves down. A first word is never moved, even if too long.
    if (!first && column + 1 + word.size() > kLineWidth) {
      line += "\n";
      line.append(indent, ' ');
      column = indent;
    } else if (!first) {
      line += ' ';
      ++column;
    }
    line += word;
    column += word.size();
    first = false;
  }
  return line + "\n";
}

std::string OptionHelp(std::string_view spelling, std::string_view help) {
  return Wrapped("  " + std::string(spelling), kHelpColumn, help);
}

std::string FormatValues() { return Rows(FormatTable()); }

// A method that some formats refuse says so under the list, with their own
// reason: "bayer does not suit black-red or black-yellow: ...".
std::string DitherValues() {
  std::string text = Rows(DitherTable());
  for (const DitherRow& dither : DitherTable()) {
    std::vector<std::string_view> reasons;
    for (const FormatRow& format : FormatTable()) {
      if (!format.Takes(dither.value) &&
          std::find(reasons.begin(), reasons.end(), format.dither_refusal) ==
              reasons.end()) {
        reasons.push_back(format.dither_refusal);
      }
    }
    // The reasons are distinct by now, so formats that refuse for the same reason share one note.
    for (std::string_view reason : reasons) {
      std::vector<std::string_view> formats;
      for (const FormatRow& format : FormatTable()) {
        if (!format.Takes(dither.value) && format.dither_refusal == reason) {
          formats.push_back(format.name);
        }
      }
      text += Note(std::string(dither.name) + " does not suit " +
                   NameList(formats) + ": " + std::string(reason) + ".");
    }
  }
  return text;
}

std::string BackgroundValues() { return Rows(BackgroundTable()); }

std::string LayoutValues() {
  std::string text = Rows(LayoutTable());
  text += Note(
      "Layouts without the size in the array give it as "
      "'#define IDENT_width W' and '_height H' lines. Each format takes:");
  for (const FormatRow& format : FormatTable()) {
    std::vector<std::string_view> names;
    for (BitLayout layout : format.Layouts()) names.push_back(NameOf(layout));
    text += Wrapped(
        std::string(kHelpColumn + 2, ' ') + std::string(format.name) + ":",
        kHelpColumn + 4 + format.name.size(), NameList(names));
  }
  return text;
}

std::string StorageValues() { return Rows(StorageTable()); }
std::string FontFormatValues() { return Rows(FontFormatTable()); }
std::string FontLayoutValues() { return Rows(FontLayoutTable()); }

}  // namespace pixtrate

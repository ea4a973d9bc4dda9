// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_OPTIONS_H_
#define PIXTRATE_APP_CLI_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/code/array_picture.h"
#include "core/code/option_rules.h"
#include "core/image/turn.h"
#include "core/options/displays.h"
#include "core/resample/fit.h"

namespace pixtrate {

// kHelp, kVersion and kListDisplays are asked for by an option anywhere;
// font reads the
// arguments after it with ParseFontOptions.
enum class CliCommand {
  kHelp,
  kConvert,
  kInfo,
  kDecode,
  kRead,
  kFont,
  kVersion,
  kListDisplays  // --display list, wherever it stands
};

struct FontFormatRow;
struct FontLayoutRow;

// What the font options gather before the checks that need all of them.
struct FontChoices {
  std::optional<std::string> size_text;  // --size
  std::optional<int> dpi;
  std::optional<std::vector<char32_t>> chars, text;  // --chars, --text(-file)
  const FontFormatRow* format = nullptr;
  const FontLayoutRow* layout = nullptr;
};

// The most a picture written by `read` is enlarged.
inline constexpr int kMaxReadScale = 64;

// The most pixels or points a font is drawn at, and the most dots per
// inch a point size is taken at.
inline constexpr int kMaxFontSize = 255;
inline constexpr int kMaxFontDpi = 1200;
// The resolution at which the GFX library's stock fonts are named:
// FreeSans.ttf at 9 points there is FreeSans9pt7b.
inline constexpr int kDefaultFontDpi = 141;

// What the command line asks for. An option is added here and as a row of
// the option table (cli_option_rows.cc).
struct CliOptions {
  CliCommand command = CliCommand::kHelp;
  // The pictures (several for convert, one for info and decode), or the
  // code file for read.
  std::vector<std::string> inputs;
  std::optional<std::string> output;  // -o FILE; standard output without it
  // The output size as the window's fields show it, each text checked by
  // ParseSizeText (and then read by the fields' own rule, which gives the
  // same number); a side left out keeps the image's own size.
  // For read: the array's width and height, plain numbers.
  std::optional<std::string> width_text;
  std::optional<std::string> height_text;
  bool keep_aspect = false;
  // convert, decode: how the picture meets -W x -H, as given; --display
  // fills in the size, the format and the fit that were not given.
  std::optional<Fit> fit;
  std::optional<Align> align;
  const DisplayRow* display = nullptr;

  // convert: how the code is made. read: the array's name, format and
  // layout.
  OutputOptions code;
  bool format_given = false;
  bool name_given = false;
  bool layout_given = false;
  bool threshold_given = false;
  bool storage_given = false;
  bool xbm_output = false;  // convert -o NAME.xbm: an X bitmap file
  bool header = false;      // convert --header
  bool frames = false;      // convert --frames: every frame of each picture
  // convert, decode, info --strict: a file cut short or damaged fails
  // instead of giving what could be read with a warning.
  bool strict = false;
  std::optional<std::string> table;  // convert --table NAME
  Turn turn;                         // convert, decode: --rotate, --mirror
  int scale = 1;                     // read --scale
  std::optional<std::u32string> drawn_text;  // read --text: a font's text
  FontChoices font;                          // font

  const std::string& input() const { return inputs.front(); }
  bool Resizes() const { return width_text || height_text; }
};

// An output side as the window's size fields show it: decimal digits, '$'
// and hexadecimal digits, or '%' and binary digits, with blanks (spaces,
// tabs) around it allowed; nullopt unless it is a whole number from
// kMinOutputSide to kMaxOutputSide. Stricter than the fields, which take any
// text and make a number of it: a build script's typo is an error here.
std::optional<int> ParseSizeText(std::string_view text);

// A whole number in plain decimal digits within min..max, or nullopt.
std::optional<int> ParseWholeNumber(std::string_view text, int min, int max);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_OPTIONS_H_

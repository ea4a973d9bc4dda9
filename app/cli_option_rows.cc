// SPDX-License-Identifier: MIT
#include "app/cli_option_rows.h"

#include <vector>

#include "app/cli_help_text.h"
#include "core/code/array_layouts.h"
#include "core/code/array_name.h"
#include "core/convert/pixel_formats.h"
#include "core/fields/field_rules.h"
#include "core/font/char_list.h"
#include "core/font/font_layouts.h"
#include "core/options/displays.h"
#include "core/resample/fit.h"
#include "input/file_bytes.h"

namespace pixtrate {
namespace {

// Turns the command line into CliOptions by way of one table, kOptions, whose rows pair an
// option's spelling, help and commands with the function that stores its value. ApplyArguments
// walks the arguments, finds the row for the current command through OptionNamed and calls its
// apply, which returns an empty string or the message that ends the parse. The command must
// therefore be set in the options before ApplyArguments runs. --help and --version belong to
// commands of their own and are found by AskedAtOnce instead. Rows judge one value at a time and
// do not compare options with each other.
constexpr unsigned kConvert = CommandBit(CliCommand::kConvert);
constexpr unsigned kDecode = CommandBit(CliCommand::kDecode);
constexpr unsigned kRead = CommandBit(CliCommand::kRead);
constexpr unsigned kInfo = CommandBit(CliCommand::kInfo);
constexpr unsigned kFont = CommandBit(CliCommand::kFont);

// Only commands that are typed as a word stand here. Help and version are reached through options,
// so CommandNamed cannot return them and CommandName gives an empty text for them.
constexpr struct {
  CliCommand command;
  std::string_view name;
} kCommands[] = {{CliCommand::kConvert, "convert"},
                 {CliCommand::kInfo, "info"},
                 {CliCommand::kDecode, "decode"},
                 {CliCommand::kRead, "read"},
                 {CliCommand::kFont, "font"}};

// "a, b or c" from a table's names.
template <typename Row>
std::string NamesOf(std::span<const Row> rows) {
  // The views point at the names in the table, and the joined result is a string of its own.
  std::vector<std::string_view> names;
  for (const Row& row : rows) names.push_back(row.name);
  return NameList(names);
}

// The message for a value outside an option's set of names.
std::string NotOneOf(std::string_view option, const std::string& names,
                     const std::string& value) {
  return std::string(option) + " takes " + names + ", not '" + value + "'";
}

// What an option that took its value returns: no problem.
std::string Done() { return {}; }

// convert and decode: the size must be one that the window's fields could
// show; read: the array's size, checked with the other options of read.
std::string ApplySize(CliOptions& options, std::string_view option,
                      std::optional<std::string>& text, std::string value) {
  if (options.command != CliCommand::kRead && !ParseSizeText(value)) {
    return std::string(option) + " takes a whole number from " +
           std::to_string(kMinOutputSide) + " to " +
           std::to_string(kMaxOutputSide) +
           " (decimal, $hex or %binary), not '" + value + "'";
  }
  // The parsed number is dropped and the text kept as typed, so $40 stays $40 and does not become
  // 64. A repeated option replaces the earlier text.
  text = std::move(value);
  return {};
}

// Adds the codes of one option to those kept from earlier ones, so --text A --text B asks for both
// letters. Missing codes mean that the parse failed: kept stays as it was and the problem is
// returned behind the option's name. The problem must stay a reference, because callers fill it in
// another argument of the same call. The order in which arguments are evaluated is not fixed, but
// the body reads it after all of them are done.
std::string AddCodes(std::optional<std::vector<char32_t>>& kept,
                     std::optional<std::vector<char32_t>> codes,
                     std::string_view option, const std::string& problem) {
  if (!codes) return std::string(option) + ": " + problem;
  kept = MergeChars(kept.value_or(std::vector<char32_t>()), *codes);
  return {};
}

// Reads the file while the options are still being parsed, so an unreadable file ends the parse
// just as a bad value does. Its codes join the same list as those of --text, and the two options
// add up in either order.
std::string ApplyTextFile(CliOptions& options, std::string path) {
  FileBytes file;
  if (const LoadFailure failure = ReadWholeFile(path, &file);
      failure != LoadFailure::kNone) {
    return "--text-file " + path + ": " +
           std::string(DescribeLoadFailure(failure));
  }
  const auto bytes = file.span();
  std::string problem;
  // The text is a view into file and the label a temporary string. Both last until AddCodes
  // returns, and what it keeps are code points, not views.
  return AddCodes(
      options.font.text,
      CharsOfText(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                   bytes.size()),
                  &problem),
      "--text-file " + path, problem);
}

// Help that quotes limits is put together by a function from the constants that the checks use, so
// the text follows when a limit changes.
std::string SizeHelp() {
  return "output width, a whole number from " + std::to_string(kMinOutputSide) +
         " to " + std::to_string(kMaxOutputSide) +
         ", written as the window's fields show it: decimal, $hex or "
         "%binary; a side left out keeps the image's own size, one that "
         "follows the other (-k) stops at " +
         std::to_string(kMinOutputSide) + ".." +
         std::to_string(kMaxOutputSide) + ", the typed one following it back";
}
// The default named here is the first row of the table. Reordering the rows changes what the help
// promises, so the real default has to move with it; the other help texts that use row 0 work the
// same way.
std::string FitHelp() {
  return "how the picture meets -W x -H, both given, when its shape "
         "differs; default " +
         std::string(FitTable()[0].name) + ":";
}
std::string AlignHelp() {
  return "where a contained picture sits, or which part of it a cover "
         "keeps: " +
         AlignNameList() + "; default " + std::string(AlignTable()[0].name);
}
std::string FormatHelp() {
  return "what a pixel becomes in the array; default " +
         std::string(FormatTable()[0].name) + ":";
}
std::string ScaleHelp() {
  return "read: draw each pixel K x K, K from 1 to " +
         std::to_string(kMaxReadScale);
}
std::string FontSizeHelp() {
  return "N pixels, or N points at --dpi; 1.." + std::to_string(kMaxFontSize) +
         ". A bitmap font takes its strike of that size, or without --size "
         "its only one";
}
std::string FontDpiHelp() {
  return "the resolution of a size in points; default " +
         std::to_string(kDefaultFontDpi) +
         ", at which FreeSans.ttf --size 9pt is FreeSans9pt7b";
}
std::string FontFormatHelp() {
  return "what a pixel of a glyph becomes; default " +
         std::string(FontFormatTable()[0].name) + ":";
}
std::string FontLayoutHelp() {
  return "which library draws the font; default " +
         std::string(FontLayoutTable()[0].name) + ":";
}

// The options in the order in which the usage shows them. A new option is
// one more row; a spelling taken twice by one command fails the tests.
constexpr CliOptionRow kOptions[] = {
    {"-W", "--width", "N", SizeHelp, nullptr, UsageSection::kSize,
     kConvert | kDecode | kRead,
     [](CliOptions& options, std::string value) {
       // The message names the long spelling, also when -W was typed.
       return ApplySize(options, "--width", options.width_text,
                        std::move(value));
     }},
    {"-H", "--height", "N",
     "output height, the same way. Without either option the image keeps "
     "its own size.",
     nullptr, UsageSection::kSize, kConvert | kDecode | kRead,
     [](CliOptions& options, std::string value) {
       return ApplySize(options, "--height", options.height_text,
                        std::move(value));
     }},
    {"-k", "--keep-aspect", "",
     "keep the aspect ratio: the height follows an edited width, else the "
     "width follows the height",
     nullptr, UsageSection::kSize, kConvert | kDecode,
     [](CliOptions& options, std::string) {
       options.keep_aspect = true;
       // Done() rather than an empty pair of braces, because a lambda cannot deduce its return
       // type from braces alone, and its returns must all have the same type.
       return Done();
     }},
    {"", "--fit", "F", FitHelp, FitValues, UsageSection::kSize,
     kConvert | kDecode,
     [](CliOptions& options, std::string value) {
       // Stored before it is tested: an unknown name leaves the field empty, but the message
       // returned below makes ApplyArguments stop. The rows for --align, --display and --dpi do
       // the same.
       options.fit = FitNamed(value);
       if (options.fit) return Done();
       return NotOneOf("--fit", FitNameList(), value);
     }},
    {"", "--align", "A", AlignHelp, nullptr, UsageSection::kSize,
     kConvert | kDecode,
     [](CliOptions& options, std::string value) {
       options.align = AlignNamed(value);
       if (options.align) return Done();
       return NotOneOf("--align", AlignNameList(), value);
     }},
    {"", "--display", "NAME",
     "a display's size and pixel format, with --fit contain; the options "
     "given win, wherever they stand. --display list prints the displays",
     nullptr, UsageSection::kSize, kConvert | kDecode,
     [](CliOptions& options, std::string value) {
       // Only the display is remembered here; its size and format are not copied into the other
       // fields. That way an option before or after --display is still seen as given and can win.
       options.display = DisplayNamed(value);
       if (options.display) return Done();
       return "--display takes the name of a display (--display list prints "
              "them), not '" +
              value + "'";
     }},
    {"", "--format", "F", FormatHelp, FormatValues, UsageSection::kCode,
     kConvert | kRead,
     [](CliOptions& options, std::string value) {
       // Looked up into a local first, because code.format is a plain value with no empty state to
       // hold a failed lookup.
       const std::optional<PixelFormat> format = FormatNamed(value);
       if (!format) return NotOneOf("--format", FormatNameList(), value);
       options.code.format = *format;
       // code.format holds some format even when none was typed, so this flag is what tells a
       // typed default from an absent option.
       options.format_given = true;
       return Done();
     }},
    {"", "--threshold", "N",
     "mono only: light when s > 3N; 0..255, default 128", nullptr,
     UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string value) {
       // The limits 0 and 255 are written out in the help and in the message, so both texts have
       // to change together with kMaxThreshold.
       const std::optional<int> n = ParseWholeNumber(value, 0, kMaxThreshold);
       if (!n) {
         return "--threshold takes a whole number from 0 to 255, not '" +
                value + "'";
       }
       options.code.threshold = *n;
       options.threshold_given = true;
       return Done();
     }},
    {"", "--dither", "D", "how each pixel's value is decided; default none:",
     DitherValues, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string value) {
       const std::optional<Dither> dither = DitherNamed(value);
       if (!dither) return NotOneOf("--dither", DitherNameList(), value);
       // Just the name has been checked. Whether the method suits the format cannot be settled
       // here, since --format may still follow on the command line.
       options.code.dither = *dither;
       return Done();
     }},
    {"", "--invert", "",
     "the exact negative of the values decided: a bit flips, a grey level q "
     "becomes L - 1 - q, an RGB565 word its complement (not for the planes "
     "formats)",
     nullptr, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string) {
       options.code.invert = true;
       return Done();
     }},
    {"", "--background", "B",
     "what transparent pixels are laid over first; default none:",
     BackgroundValues, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string value) {
       const std::optional<Background> background = BackgroundNamed(value);
       if (!background) {
         return NotOneOf("--background", BackgroundNameList(), value);
       }
       options.code.background = *background;
       return Done();
     }},
    {"", "--layout", "L",
     "how the values lie in the array; default the format's first:",
     LayoutValues, UsageSection::kCode, kConvert | kRead,
     [](CliOptions& options, std::string value) {
       const std::optional<BitLayout> layout = LayoutNamed(value);
       if (!layout) return NotOneOf("--layout", LayoutNameList(), value);
       options.code.layout = *layout;
       // The default layout depends on the format, which may come later, so the flag records that
       // this layout was chosen and is not to be replaced by the format's first.
       options.layout_given = true;
       return Done();
     }},
    {"", "--name", "IDENT",
     "the array's name (one image only); a C identifier, not a keyword, not "
     "reserved for the compiler (__ or _X) and not a name of <stdint.h>, "
     "<avr/pgmspace.h> or pixtrate_image.h; default imageData",
     nullptr, UsageSection::kCode, kConvert | kRead,
     [](CliOptions& options, std::string value) {
       // read looks for an array that someone named: any identifier.
       const std::string problem = options.command == CliCommand::kRead
                                       ? IdentifierProblem(value)
                                       : ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--name '" + value + "' cannot name an array: " + problem;
       }
       // Moved last, because the message above still quotes the value.
       options.code.name = std::move(value);
       options.name_given = true;
       return Done();
     }},
    {"", "--storage", "S", "where the array lives; default progmem:",
     StorageValues, UsageSection::kCode, kConvert | kFont,
     [](CliOptions& options, std::string value) {
       const std::optional<Storage> storage = StorageNamed(value);
       if (!storage) return NotOneOf("--storage", StorageNameList(), value);
       // convert and font share this row and write to the same field, which belongs to the code
       // options and not to options.font.
       options.code.storage = *storage;
       options.storage_given = true;
       return Done();
     }},
    {"", "--pack", "",
     "write each array packed, for pixtrate_unpack on the chip "
     "(firmware/pixtrate_image.h), after '#define IDENT_unpacked_size N', "
     "the room it unpacks to",
     nullptr, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string) {
       options.code.pack = true;
       return Done();
     }},
    {"", "--frames", "",
     "every frame of an animated GIF or WebP, as viewers show them: arrays "
     "IDENT_0, IDENT_1..., then '#define IDENT_frame_count N', "
     "IDENT_frames[] (their addresses) and IDENT_delays_ms[] (GIF delays of "
     "0 and 10 ms as 100 ms, as browsers play them); a still picture is one "
     "frame. Without it an animation gives its first frame, and a note on "
     "standard error says how many it has",
     nullptr, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string) {
       options.frames = true;
       return Done();
     }},
    {"", "--table", "NAME",
     "after the pictures, NAME[]: the addresses of their arrays in the order "
     "given, and '#define NAME_count N'",
     nullptr, UsageSection::kCode, kConvert,
     [](CliOptions& options, std::string value) {
       // The table becomes an identifier in the same output as the arrays, so its name has to pass
       // the same rules as theirs.
       const std::string problem = ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--table '" + value + "' cannot name a table: " + problem;
       }
       options.table = std::move(value);
       return Done();
     }},
    {"", "--header", "",
     "write a complete header: include guard, <stdint.h>, <avr/pgmspace.h> "
     "with progmem, then the arrays",
     nullptr, UsageSection::kCode, kConvert | kFont,
     [](CliOptions& options, std::string) {
       options.header = true;
       return Done();
     }},
    {"", "--size", "N|Npt", FontSizeHelp, nullptr, UsageSection::kFont, kFont,
     [](CliOptions& options, std::string value) {
       // Kept as text without a check: a size such as 9pt needs the resolution, and --dpi may come
       // later on the command line.
       options.font.size_text = std::move(value);
       return Done();
     }},
    {"", "--dpi", "D", FontDpiHelp, nullptr, UsageSection::kFont, kFont,
     [](CliOptions& options, std::string value) {
       // Zero is refused along with anything above the limit. The field stays empty without the
       // option, so the default is not filled in here.
       options.font.dpi = ParseWholeNumber(value, 1, kMaxFontDpi);
       if (options.font.dpi) return Done();
       return "--dpi takes a whole number from 1 to " +
              std::to_string(kMaxFontDpi) + ", not '" + value + "'";
     }},
    {"", "--chars", "LIST",
     "codes and ranges separated by commas, decimal, 0x or U+ hexadecimal: "
     "32-126,0xB0,U+0416-U+044F; default 32-126",
     nullptr, UsageSection::kFont, kFont,
     [](CliOptions& options, std::string value) {
       std::string problem;
       // Codes from --chars and from the texts are kept in separate lists, font.chars and
       // font.text. Each list grows when its option is repeated.
       return AddCodes(options.font.chars, ParseCharList(value, &problem),
                       "--chars", problem);
     }},
    {"", "--text", "TEXT",
     "font: exactly the characters the UTF-8 TEXT uses (with --chars, "
     "both); read: the UTF-8 TEXT drawn with a font's code, a line for "
     "each line break, instead of every glyph",
     nullptr, UsageSection::kFont, kFont | kRead,
     [](CliOptions& options, std::string value) {
       std::string problem;
       if (options.command == CliCommand::kRead) {
         // read assigns where font merges: a second --text replaces the first. This text is to be
         // drawn, so it is not reduced to a set of characters as the font's is.
         options.drawn_text = TextCodes(value, &problem);
         return options.drawn_text ? Done() : "--text: " + problem;
       }
       return AddCodes(options.font.text, CharsOfText(value, &problem),
                       "--text", problem);
     }},
    {"", "--text-file", "FILE", "as --text, the text read from FILE", nullptr,
     UsageSection::kFont, kFont, ApplyTextFile},
    {"", "--format", "F", FontFormatHelp, FontFormatValues, UsageSection::kFont,
     kFont,
     [](CliOptions& options, std::string value) {
       // The same spelling has a row for convert and read further up. The command masks of the two
       // do not overlap, so OptionNamed finds this row for font alone; --layout and --name are
       // split in the same way.
       options.font.format = FontFormatNamed(value);
       if (options.font.format) return Done();
       return NotOneOf("--format", NamesOf(FontFormatTable()), value);
     }},
    {"", "--layout", "L", FontLayoutHelp, FontLayoutValues, UsageSection::kFont,
     kFont,
     [](CliOptions& options, std::string value) {
       options.font.layout = FontLayoutNamed(value);
       if (options.font.layout) return Done();
       return NotOneOf("--layout", NamesOf(FontLayoutTable()), value);
     }},
    {"", "--name", "IDENT",
     "the font's name; default the file's stem and the size, FreeSans9pt7b "
     "for gfx",
     nullptr, UsageSection::kFont, kFont,
     [](CliOptions& options, std::string value) {
       const std::string problem = ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--name '" + value + "' cannot name a font: " + problem;
       }
       // The font's name shares the field of the array's name. name_given tells a typed name from
       // the default, which for a font is made from the file and the size.
       options.code.name = std::move(value);
       options.name_given = true;
       return Done();
     }},
    {"", "--rotate", "R", "clockwise, in degrees: 0 (default), 90, 180 or 270",
     nullptr, UsageSection::kTurning, kConvert | kDecode,
     [](CliOptions& options, std::string value) {
       const std::optional<Rotation> rotation = RotationNamed(value);
       if (!rotation) {
         return NotOneOf("--rotate", NamesOf(RotationTable()), value);
       }
       // Rotation and mirror go into separate fields, so their order on the command line does not
       // matter: the mirror comes first either way.
       options.turn.rotation = *rotation;
       return Done();
     }},
    {"", "--mirror", "M",
     "none (default), horizontal (left and right swap) or vertical (top and "
     "bottom swap); mirrored first, then rotated",
     nullptr, UsageSection::kTurning, kConvert | kDecode,
     [](CliOptions& options, std::string value) {
       const std::optional<Mirror> mirror = MirrorNamed(value);
       if (!mirror) return NotOneOf("--mirror", NamesOf(MirrorTable()), value);
       options.turn.mirror = *mirror;
       return Done();
     }},
    {"", "--strict", "",
     "make such a file an error: exit status 1, nothing written", nullptr,
     UsageSection::kDamaged, kConvert | kDecode | kInfo,
     [](CliOptions& options, std::string) {
       options.strict = true;
       return Done();
     }},
    {"-o", "--output", "FILE",
     "where to write the result; an existing file is replaced only once the "
     "new one is complete (never one of the inputs)",
     nullptr, UsageSection::kOther, kConvert | kDecode | kRead | kFont,
     [](CliOptions& options, std::string value) {
       // Only the path is stored; parsing neither opens nor creates the file.
       options.output = std::move(value);
       return Done();
     }},
    {"", "--scale", "K", ScaleHelp, nullptr, UsageSection::kOther, kRead,
     [](CliOptions& options, std::string value) {
       const std::optional<int> n = ParseWholeNumber(value, 1, kMaxReadScale);
       if (!n) {
         return "--scale takes a whole number from 1 to " +
                std::to_string(kMaxReadScale) + ", not '" + value + "'";
       }
       options.scale = *n;
       return Done();
     }},
    {"-h", "--help", "", "show this text", nullptr, UsageSection::kOther,
     CommandBit(CliCommand::kHelp),
     [](CliOptions& options, std::string) {
       // The change of command is the whole effect. The row belongs to the help command alone, so
       // a parse for convert does not find it; AskedAtOnce looks it up and reads the command back.
       options.command = CliCommand::kHelp;
       return Done();
     }},
    {"", "--version", "", "print the version and the licence", nullptr,
     UsageSection::kOther, CommandBit(CliCommand::kVersion),
     [](CliOptions& options, std::string) {
       options.command = CliCommand::kVersion;
       return Done();
     }},
};

// Every row does something with its option, and is spelled.
constexpr bool RowsApply() {
  // The test on the long name also shuts out an empty one, which would match an empty argument in
  // OptionNamed, where only the short name is guarded.
  for (const CliOptionRow& row : kOptions) {
    if (row.apply == nullptr || !row.long_name.starts_with("--")) return false;
  }
  return true;
}
// Table and function are both constexpr, so a row that breaks the rule stops the build and not the
// program.
static_assert(RowsApply());

}  // namespace

// Gives "-W, --width N" for a row with every part, "--fit F" without a short name and "--strict"
// for a flag.
std::string CliOptionRow::Spelling() const {
  std::string text(short_name);
  if (!text.empty()) text += ", ";
  text += long_name;
  if (!value.empty()) text.append(" ").append(value);
  return text;
}

std::span<const CliOptionRow> CliOptionTable() { return kOptions; }

// Finds the row by long or short spelling among those that the command takes, so one spelling may
// have several rows with different meanings. The first match wins, and nullptr means that this
// command has no such option. The pointer leads into the constant table and stays valid.
const CliOptionRow* OptionNamed(std::string_view name, CliCommand command) {
  for (const CliOptionRow& row : kOptions) {
    // Rows without a short spelling have an empty one, which is no option.
    if ((name == row.long_name ||
         (!row.short_name.empty() && name == row.short_name)) &&
        row.Takes(command)) {
      return &row;
    }
  }
  return nullptr;
}

// Gives an empty text for a command without a word of its own, such as help.
std::string_view CommandName(CliCommand command) {
  for (const auto& row : kCommands) {
    if (row.command == command) return row.name;
  }
  return {};
}

// The word must match exactly: there are no abbreviations, and case counts.
std::optional<CliCommand> CommandNamed(std::string_view name) {
  for (const auto& row : kCommands) {
    if (row.name == name) return row.command;
  }
  return std::nullopt;
}

std::optional<CliCommand> AskedAtOnce(std::span<const char* const> args) {
  // Version is the outer turn, so it wins wherever it stands: "-h --version" prints the version.
  // Every argument is looked at, also one meant as another option's value.
  for (const CliCommand command : {CliCommand::kVersion, CliCommand::kHelp}) {
    for (const char* arg : args) {
      if (const CliOptionRow* row = OptionNamed(arg, command)) {
        CliOptions options;
        // The row itself says which command it stands for, by setting it in a scratch CliOptions.
        // Both rows are flags, so the empty value is ignored.
        row->apply(options, {});
        return options.command;
      }
    }
  }
  return std::nullopt;
}

// Applies the arguments from left to right and stops at the first problem, with the message in
// error and false returned. Options applied before that point stay changed, so the caller should
// not use them after a failure. On success error is left untouched.
bool ApplyArguments(std::span<const char* const> args, CliOptions& options,
                    std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument count as inputs. Anything longer that begins with a dash is
    // an option, so a file named -x.png has to be written ./-x.png.
    if (arg.size() > 1 && arg[0] == '-') {
      const CliOptionRow* row = OptionNamed(arg, options.command);
      if (row == nullptr) {
        *error = "unknown option '" + std::string(arg) + "' for " +
                 std::string(CommandName(options.command)) + kSeeHelp;
        return false;
      }
      std::string value;
      // An empty value name in the row marks a flag, which takes nothing from the command line and
      // gets an empty string.
      if (!row->value.empty()) {
        if (i + 1 >= args.size()) {
          *error = "option '" + std::string(arg) + "' needs a value";
          return false;
        }
        // The next argument is the value whatever it looks like, even with a dash in front. For
        // "--width 64" at index 0 this takes index 1, and the loop goes on at 2.
        value = args[++i];
      }
      // An empty string means success, so a row that refuses a value must return some text.
      if (std::string problem = row->apply(options, std::move(value));
          !problem.empty()) {
        *error = std::move(problem);
        return false;
      }
    } else if (options.inputs.empty() ||
               options.command == CliCommand::kConvert) {
      // convert collects any number of inputs in the order given, which is also the order of
      // --table. The other commands keep one, and a second ends in the error below.
      options.inputs.emplace_back(arg);
    } else {
      *error = "unexpected argument '" + std::string(arg) + "'";
      return false;
    }
  }
  // Having no input at all is not an error at this point; only what was typed has been judged.
  return true;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "app/cli_options.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/picture_file.h"
#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"
#include "core/fields/field_rules.h"

namespace pixtrate {
namespace {

constexpr unsigned Bit(CliCommand command) {
  return 1u << static_cast<unsigned>(command);
}

// Applies an option's value; returns why the value is refused, or empty.
using ApplyFunction = std::string (*)(CliOptions& options, std::string value);

// One option: its spellings, the commands that take it, and what its value
// does. A new option is one more row.
struct OptionSpec {
  std::string_view short_name;
  std::string_view long_name;
  unsigned commands;
  bool takes_value;
  ApplyFunction apply;
};

// Ends the messages of errors that the usage text clears up.
constexpr char kSeeHelp[] = " (see pixtrate-cli --help)";

constexpr unsigned kConvert = Bit(CliCommand::kConvert);
constexpr unsigned kDecode = Bit(CliCommand::kDecode);
constexpr unsigned kRead = Bit(CliCommand::kRead);
constexpr unsigned kInfo = Bit(CliCommand::kInfo);

// "a, b or c" from a table's names.
template <typename Row>
std::string NamesOf(std::span<const Row> rows) {
  std::vector<std::string_view> names;
  for (const Row& row : rows) names.push_back(row.name);
  return NameList(names);
}

// The message for a value outside an option's set of names.
std::string NotOneOf(std::string_view option, const std::string& names,
                     const std::string& value) {
  return std::string(option) + " takes " + names + ", not '" + value + "'";
}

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
  text = std::move(value);
  return {};
}

constexpr OptionSpec kOptions[] = {
    {"-o", "--output", kConvert | kDecode | kRead, true,
     [](CliOptions& options, std::string value) {
       options.output = std::move(value);
       return std::string();
     }},
    {"-W", "--width", kConvert | kDecode | kRead, true,
     [](CliOptions& options, std::string value) {
       return ApplySize(options, "--width", options.width_text,
                        std::move(value));
     }},
    {"-H", "--height", kConvert | kDecode | kRead, true,
     [](CliOptions& options, std::string value) {
       return ApplySize(options, "--height", options.height_text,
                        std::move(value));
     }},
    {"-k", "--keep-aspect", kConvert | kDecode, false,
     [](CliOptions& options, std::string) {
       options.keep_aspect = true;
       return std::string();
     }},
    {"", "--threshold", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::optional<int> n = ParseWholeNumber(value, 0, kMaxThreshold);
       if (!n) {
         return "--threshold takes a whole number from 0 to 255, not '" +
                value + "'";
       }
       options.code.threshold = *n;
       options.threshold_given = true;
       return std::string();
     }},
    {"", "--format", kConvert | kRead, true,
     [](CliOptions& options, std::string value) {
       const std::optional<PixelFormat> format = FormatNamed(value);
       if (!format) return NotOneOf("--format", FormatNameList(), value);
       options.code.format = *format;
       return std::string();
     }},
    {"", "--dither", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Dither> dither = DitherNamed(value);
       if (!dither) return NotOneOf("--dither", DitherNameList(), value);
       options.code.dither = *dither;
       return std::string();
     }},
    {"", "--invert", kConvert, false,
     [](CliOptions& options, std::string) {
       options.code.invert = true;
       return std::string();
     }},
    {"", "--background", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Background> background = BackgroundNamed(value);
       if (!background) {
         return NotOneOf("--background", BackgroundNameList(), value);
       }
       options.code.background = *background;
       return std::string();
     }},
    {"", "--layout", kConvert | kRead, true,
     [](CliOptions& options, std::string value) {
       const std::optional<BitLayout> layout = LayoutNamed(value);
       if (!layout) return NotOneOf("--layout", LayoutNameList(), value);
       options.code.layout = *layout;
       options.layout_given = true;
       return std::string();
     }},
    {"", "--name", kConvert | kRead, true,
     [](CliOptions& options, std::string value) {
       // read looks for an array that someone named: any identifier.
       const std::string problem = options.command == CliCommand::kRead
                                       ? IdentifierProblem(value)
                                       : ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--name '" + value + "' cannot name an array: " + problem;
       }
       options.code.name = std::move(value);
       options.name_given = true;
       return std::string();
     }},
    {"", "--storage", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Storage> storage = StorageNamed(value);
       if (!storage) return NotOneOf("--storage", StorageNameList(), value);
       options.code.storage = *storage;
       options.storage_given = true;
       return std::string();
     }},
    {"", "--pack", kConvert, false,
     [](CliOptions& options, std::string) {
       options.code.pack = true;
       return std::string();
     }},
    {"", "--frames", kConvert, false,
     [](CliOptions& options, std::string) {
       options.frames = true;
       return std::string();
     }},
    {"", "--strict", kConvert | kDecode | kInfo, false,
     [](CliOptions& options, std::string) {
       options.strict = true;
       return std::string();
     }},
    {"", "--table", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::string problem = ArrayNameProblem(value);
       if (!problem.empty()) {
         return "--table '" + value + "' cannot name a table: " + problem;
       }
       options.table = std::move(value);
       return std::string();
     }},
    {"", "--rotate", kConvert | kDecode, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Rotation> rotation = RotationNamed(value);
       if (!rotation) {
         return NotOneOf("--rotate", NamesOf(RotationTable()), value);
       }
       options.turn.rotation = *rotation;
       return std::string();
     }},
    {"", "--mirror", kConvert | kDecode, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Mirror> mirror = MirrorNamed(value);
       if (!mirror) return NotOneOf("--mirror", NamesOf(MirrorTable()), value);
       options.turn.mirror = *mirror;
       return std::string();
     }},
    {"", "--header", kConvert, false,
     [](CliOptions& options, std::string) {
       options.header = true;
       return std::string();
     }},
    {"", "--scale", kRead, true,
     [](CliOptions& options, std::string value) {
       const std::optional<int> n = ParseWholeNumber(value, 1, kMaxReadScale);
       if (!n) {
         return "--scale takes a whole number from 1 to " +
                std::to_string(kMaxReadScale) + ", not '" + value + "'";
       }
       options.scale = *n;
       return std::string();
     }},
};

std::optional<CliCommand> CommandNamed(std::string_view name) {
  if (name == "convert") return CliCommand::kConvert;
  if (name == "info") return CliCommand::kInfo;
  if (name == "decode") return CliCommand::kDecode;
  if (name == "read") return CliCommand::kRead;
  return std::nullopt;
}

const OptionSpec* OptionNamed(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (name == spec.short_name || name == spec.long_name) return &spec;
  }
  return nullptr;
}

// The layouts that keep the size out of the array, for messages.
std::string LayoutsWithoutSize() {
  std::vector<std::string_view> names;
  for (const LayoutRow& layout : LayoutTable()) {
    if (!layout.HoldsSize()) names.push_back(layout.name);
  }
  return NameList(names);
}

// The checks of convert that need more than one option. Fills in the
// layout that the format and the output ask for when none was given.
std::string CheckConvert(CliOptions& options) {
  OutputOptions& code = options.code;
  const FormatRow& format = FormatOf(code.format);
  const std::string with = "--format " + std::string(format.name);
  if (options.output && EndsWithNoCase(*options.output, ".xbm")) {
    // An X bitmap file: one mono picture, rows padded to bytes, first
    // pixel in bit 0, under the names X bitmap readers look for.
    const std::string xbm = "-o " + *options.output;
    if (code.format != PixelFormat::kMono) {
      return with + " does not suit " + xbm + ": an X bitmap is mono";
    }
    if (options.layout_given && code.layout != BitLayout::kXbm) {
      return "--layout " + std::string(NameOf(code.layout)) +
             " does not suit " + xbm + ": an X bitmap is in the xbm layout";
    }
    if (options.header) {
      return "--header does not suit " + xbm + ": an X bitmap is no header";
    }
    if (options.storage_given) {
      return "--storage does not suit " + xbm +
             ": an X bitmap declares 'static unsigned char'";
    }
    if (options.inputs.size() > 1) {
      return xbm + " holds one picture; " +
             std::to_string(options.inputs.size()) + " were given";
    }
    if (options.frames || options.table || code.pack) {
      return std::string(options.frames  ? "--frames"
                         : options.table ? "--table"
                                         : "--pack") +
             " does not suit " + xbm + ": an X bitmap is one plain array";
    }
    code.layout = BitLayout::kXbm;
    options.xbm_output = true;
  } else if (!options.layout_given) {
    code.layout = format.DefaultLayout();
  }
  if (options.threshold_given && !format.takes_threshold) {
    return "--threshold does not suit " + with + ": it applies to mono only";
  }
  if (options.table && options.frames) {
    return "--table does not suit --frames: each picture's frames have a "
           "table of their own, NAME_frames";
  }
  if (options.table && options.name_given && *options.table == code.name) {
    return "--table " + *options.table + " is the name of the array";
  }
  return OptionsProblem(code);
}

// The checks of read that need more than one option.
std::string CheckRead(CliOptions& options) {
  if (!options.output) return "read needs -o PICTURE.pam or PICTURE.png";
  if (!EndsWithNoCase(*options.output, ".pam") &&
      !EndsWithNoCase(*options.output, ".png")) {
    return "read writes a .pam or .png file, not '" + *options.output + "'";
  }
  const FormatRow& format = FormatOf(options.code.format);
  if (options.layout_given && !format.Allows(options.code.layout)) {
    return OptionsProblem(options.code);
  }
  if (!options.width_text && !options.height_text) return {};
  if (!options.width_text || !options.height_text) {
    return "--width and --height go together";
  }
  const BitLayout layout =
      options.layout_given ? options.code.layout : format.DefaultLayout();
  if (LayoutOf(layout).HoldsSize()) {
    return "--width and --height are for the layouts " + LayoutsWithoutSize() +
           ": a " + std::string(NameOf(layout)) + " array holds its own size";
  }
  for (const std::optional<std::string>* text :
       {&options.width_text, &options.height_text}) {
    if (!ParseWholeNumber(**text, 1, kMaxReadSide)) {
      return std::string(text == &options.width_text ? "--width" : "--height") +
             " takes a whole number from 1 to " + std::to_string(kMaxReadSide) +
             ", not '" + **text + "'";
    }
  }
  return {};
}

}  // namespace

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) !=
        end[i]) {
      return false;
    }
  }
  return true;
}

std::optional<int> ParseSizeText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  int base = 10;
  if (!text.empty() && (text.front() == '$' || text.front() == '%')) {
    base = text.front() == '$' ? 16 : 2;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    int digit = base;  // not a digit
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit >= base) return std::nullopt;
    // Past the largest side it stays past it: leading zeros are fine, an
    // overflow is not possible.
    value = std::min(value * base + digit, kMaxOutputSide + 1);
  }
  if (value < kMinOutputSide || value > kMaxOutputSide) return std::nullopt;
  return value;
}

std::optional<int> ParseWholeNumber(std::string_view text, int min, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error) {
  CliOptions options;
  for (const char* arg : args) {
    const std::string_view a = arg;
    if (a == "-h" || a == "--help") return options;  // kHelp
  }
  if (args.empty()) {
    *error = std::string("no command given") + kSeeHelp;
    return std::nullopt;
  }
  const std::optional<CliCommand> command = CommandNamed(args[0]);
  if (!command) {
    *error = "unknown command '" + std::string(args[0]) + "'" + kSeeHelp;
    return std::nullopt;
  }
  options.command = *command;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      const OptionSpec* spec = OptionNamed(arg);
      if (spec == nullptr || (spec->commands & Bit(*command)) == 0) {
        *error = "unknown option '" + std::string(arg) + "' for " +
                 std::string(args[0]) + kSeeHelp;
        return std::nullopt;
      }
      std::string value;
      if (spec->takes_value) {
        if (i + 1 >= args.size()) {
          *error = "option '" + std::string(arg) + "' needs a value";
          return std::nullopt;
        }
        value = args[++i];
      }
      if (std::string problem = spec->apply(options, std::move(value));
          !problem.empty()) {
        *error = std::move(problem);
        return std::nullopt;
      }
    } else if (options.inputs.empty() || *command == CliCommand::kConvert) {
      options.inputs.emplace_back(arg);
    } else {
      *error = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (options.inputs.empty()) {
    *error =
        *command == CliCommand::kRead ? "no code file given" : "no image given";
    return std::nullopt;
  }
  if (options.command == CliCommand::kDecode) {
    if (!options.output) {
      *error = "decode needs -o PICTURE.pam or PICTURE.png";
      return std::nullopt;
    }
    if (!PictureFormatForPath(*options.output)) {
      *error =
          "decode writes a .pam or .png file, not '" + *options.output + "'";
      return std::nullopt;
    }
  }
  if (options.command == CliCommand::kConvert && options.name_given &&
      options.inputs.size() > 1) {
    *error = "--name names the array of a single image; " +
             std::to_string(options.inputs.size()) +
             " images were given, whose arrays are named after their files";
    return std::nullopt;
  }
  if (std::string problem =
          options.command == CliCommand::kRead      ? CheckRead(options)
          : options.command == CliCommand::kConvert ? CheckConvert(options)
                                                    : std::string();
      !problem.empty()) {
    *error = std::move(problem);
    return std::nullopt;
  }
  return options;
}

}  // namespace pixtrate

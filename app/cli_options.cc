// SPDX-License-Identifier: MIT
#include "app/cli_options.h"

#include <algorithm>
#include <string_view>

#include "app/picture_file.h"
#include "core/bit_layouts.h"
#include "core/field_rules.h"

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

// "a, b or c" from the names of an option's values.
std::string ListOf(std::span<const std::string_view> names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// The message for a value outside an option's set of names.
std::string NotOneOf(std::string_view option,
                     std::span<const std::string_view> names,
                     const std::string& value) {
  return std::string(option) + " takes " + ListOf(names) + ", not '" + value +
         "'";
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
       return std::string();
     }},
    {"", "--dither", kConvert, true,
     [](CliOptions& options, std::string value) {
       const std::optional<Dither> dither = DitherNamed(value);
       if (!dither) return NotOneOf("--dither", DitherNames(), value);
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
         return NotOneOf("--background", BackgroundNames(), value);
       }
       options.code.background = *background;
       return std::string();
     }},
    {"", "--layout", kConvert | kRead, true,
     [](CliOptions& options, std::string value) {
       const std::optional<BitLayout> layout = LayoutNamed(value);
       if (!layout) return NotOneOf("--layout", LayoutNames(), value);
       options.code.layout = *layout;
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
       if (!storage) return NotOneOf("--storage", StorageNames(), value);
       options.code.storage = *storage;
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

// The checks of read that need more than one option.
std::string CheckRead(CliOptions& options) {
  if (!options.output) return "read needs -o PICTURE.pam or PICTURE.png";
  if (!EndsWithNoCase(*options.output, ".pam") &&
      !EndsWithNoCase(*options.output, ".png")) {
    return "read writes a .pam or .png file, not '" + *options.output + "'";
  }
  if (!options.width_text && !options.height_text) return {};
  if (!options.width_text || !options.height_text) {
    return "--width and --height go together";
  }
  if (SizeHeaderLength(options.code.layout) != 0) {
    return "--width and --height are for the layouts xbm, msb-rows and pages: "
           "a " +
           std::string(NameOf(options.code.layout)) +
           " array holds its own size";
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

const char kCliUsage[] =
    "Usage: pixtrate-cli COMMAND FILE... [OPTIONS]\n"
    "\n"
    "Reads BMP, ICO, JPEG, JPEG 2000 codestream, PNG, TIFF and TGA images,\n"
    "recognised by their content, not their names.\n"
    "\n"
    "Commands:\n"
    "  convert IMAGE... [SIZE] [CODE OPTIONS] [-o FILE]\n"
    "                           write the C code text of each IMAGE, each\n"
    "                           followed by one CR LF; with the defaults\n"
    "                           exactly as the window saves it. Several\n"
    "                           images are converted in parallel into one\n"
    "                           output, in the order given, each array named\n"
    "                           after its file (logo-big.png: logo_big).\n"
    "                           To standard output without -o.\n"
    "  info IMAGE               print width, height, depth, source depth and\n"
    "                           whether the image has alpha, one per line\n"
    "  decode IMAGE [SIZE] -o PICTURE.pam|PICTURE.png\n"
    "                           write the picture, resized but not yet black\n"
    "                           and white, as PAM (TUPLTYPE RGB or RGB_ALPHA,\n"
    "                           rows top-down) or PNG (RGB or RGBA)\n"
    "  read CODE_FILE [--name IDENT] [--layout L] [--width W --height H]\n"
    "       [--scale K] -o PICTURE.pam|PICTURE.png\n"
    "                           turn an array of a C file back into a black\n"
    "                           and white picture (dark pixels black): the\n"
    "                           array named (default the first one), read in\n"
    "                           layout L (default pixtrate); its size comes\n"
    "                           from the array (pixtrate, sprite), from\n"
    "                           '#define IDENT_width/_height' lines or from\n"
    "                           --width/--height; --scale K (1..64) draws\n"
    "                           each pixel K x K\n"
    "\n"
    "Size options (convert, decode):\n"
    "  -W, --width N            output width, a whole number from 1 to 2000\n"
    "  -H, --height N           written as the window's fields show it:\n"
    "                           decimal, $hex or %binary; a side left out\n"
    "                           keeps the image's own size, one that follows\n"
    "                           the other (-k) stops at 1..2000. Without\n"
    "                           either option the image keeps its own size.\n"
    "  -k, --keep-aspect        keep the aspect ratio: the height follows an\n"
    "                           edited width, else the width follows the "
    "height\n"
    "\n"
    "Code options (convert), each pixel's tone being s = R + G + B (0..765):\n"
    "  --threshold N            light when s > 3N; 0..255, default 128\n"
    "  --dither none|floyd-steinberg|atkinson|bayer\n"
    "                           error diffusion or an 8x8 Bayer matrix "
    "instead\n"
    "                           of the plain threshold; default none\n"
    "  --invert                 s becomes 765 - s: dark and light swap\n"
    "  --background none|white|black\n"
    "                           lay transparent pixels over white or black\n"
    "                           first; default none (the colour alone counts)\n"
    "  --layout pixtrate|xbm|msb-rows|pages|sprite\n"
    "                           pixtrate (default): 16-bit width and height,\n"
    "                             then one bit stream, first pixel in bit 0\n"
    "                           xbm: rows padded to bytes, left pixel in bit "
    "0\n"
    "                             (drawXBitmap, drawXBMP)\n"
    "                           msb-rows: rows padded, left pixel in bit 7\n"
    "                             (Adafruit GFX drawBitmap)\n"
    "                           pages: vertical bytes, 8 rows a page, top row\n"
    "                             in bit 0 (SSD1306, SH1106, PCD8544 buffers)\n"
    "                           sprite: width and height bytes, then pages\n"
    "                             (Arduboy Sprites); each side at most 255\n"
    "                           xbm, msb-rows and pages give the size as\n"
    "                           '#define IDENT_width W' and '_height H' lines\n"
    "  --name IDENT             the array's name (one image only); a C\n"
    "                           identifier, not a keyword, not reserved for\n"
    "                           the compiler (__ or _X) and not a name of\n"
    "                           <stdint.h>, <avr/pgmspace.h> or\n"
    "                           pixtrate_image.h; default imageData\n"
    "  --storage progmem|const  'static const uint8_t PROGMEM' (default) or\n"
    "                           plain 'static const uint8_t', for chips that\n"
    "                           read flash as memory (ESP32, ARM, RP2040)\n"
    "  --header                 write a complete header: include guard,\n"
    "                           <stdint.h>, <avr/pgmspace.h> with progmem,\n"
    "                           then the arrays\n"
    "\n"
    "Other options:\n"
    "  -o, --output FILE        where to write the result; an existing file\n"
    "                           is replaced only once the new one is complete\n"
    "                           (never one of the inputs)\n"
    "  -h, --help               show this text\n"
    "      --version            print the version\n"
    "\n"
    "Exit status: 0 on success, 1 when an input cannot be read, a picture\n"
    "cannot be converted or the output cannot be written (one line on\n"
    "standard error for each, naming the file and the reason; nothing is\n"
    "written then), 2 for a usage error.\n";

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
  if (options.command == CliCommand::kRead) {
    if (std::string problem = CheckRead(options); !problem.empty()) {
      *error = std::move(problem);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace pixtrate

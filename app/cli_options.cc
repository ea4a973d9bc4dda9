#include "app/cli_options.h"

#include <string_view>

namespace pixtrate {
namespace {

constexpr unsigned Bit(CliCommand command) {
  return 1u << static_cast<unsigned>(command);
}

// One option: its spellings, the commands that take it, and what its value
// does. A new option is one more row.
struct OptionSpec {
  std::string_view short_name;
  std::string_view long_name;
  unsigned commands;
  bool takes_value;
  void (*apply)(CliOptions& options, std::string value);
};

constexpr unsigned kConvertAndDecode =
    Bit(CliCommand::kConvert) | Bit(CliCommand::kDecode);

constexpr OptionSpec kOptions[] = {
    {"-o", "--output", kConvertAndDecode, true,
     [](CliOptions& options, std::string value) {
       options.output = std::move(value);
     }},
    {"-W", "--width", kConvertAndDecode, true,
     [](CliOptions& options, std::string value) {
       options.width_text = std::move(value);
     }},
    {"-H", "--height", kConvertAndDecode, true,
     [](CliOptions& options, std::string value) {
       options.height_text = std::move(value);
     }},
    {"-k", "--keep-aspect", kConvertAndDecode, false,
     [](CliOptions& options, std::string) { options.keep_aspect = true; }},
};

std::optional<CliCommand> CommandNamed(std::string_view name) {
  if (name == "convert") return CliCommand::kConvert;
  if (name == "info") return CliCommand::kInfo;
  if (name == "decode") return CliCommand::kDecode;
  return std::nullopt;
}

const OptionSpec* OptionNamed(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (name == spec.short_name || name == spec.long_name) return &spec;
  }
  return nullptr;
}

}  // namespace

const char kCliUsage[] =
    "Usage: pixtrate-cli COMMAND IMAGE [OPTIONS]\n"
    "\n"
    "Reads a BMP, ICO, JPEG, JPEG 2000 codestream, PNG, TIFF or TGA image,\n"
    "recognised by its content, not its name.\n"
    "\n"
    "Commands:\n"
    "  convert IMAGE [SIZE] [-o FILE]\n"
    "                           write the C code text of IMAGE, followed by\n"
    "                           one CR LF, exactly as the window saves it;\n"
    "                           to standard output without -o\n"
    "  info IMAGE               print width, height, depth, source depth and\n"
    "                           whether the image has alpha, one per line\n"
    "  decode IMAGE [SIZE] -o FILE\n"
    "                           write the picture as a PAM file (TUPLTYPE RGB\n"
    "                           or RGB_ALPHA, rows top-down), resized but not\n"
    "                           yet black and white\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE        where to write the result\n"
    "  -W, --width TEXT         output width, read as the window reads its\n"
    "  -H, --height TEXT        fields: decimal, $hex or %binary; a side left\n"
    "                           out keeps the image's own size; each side is\n"
    "                           limited to 1..2000. Without either option the\n"
    "                           image is converted at its own size.\n"
    "  -k, --keep-aspect        keep the aspect ratio: the height follows an\n"
    "                           edited width, else the width follows the height\n"
    "  -h, --help               show this text\n"
    "      --version            print the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the image cannot be read or the\n"
    "output cannot be written (with a one-line message on standard error),\n"
    "2 for a usage error.\n";

std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error) {
  CliOptions options;
  for (const char* arg : args) {
    const std::string_view a = arg;
    if (a == "-h" || a == "--help") return options;  // kHelp
  }
  if (args.empty()) {
    *error = "no command given";
    return std::nullopt;
  }
  const std::optional<CliCommand> command = CommandNamed(args[0]);
  if (!command) {
    *error = "unknown command '" + std::string(args[0]) + "'";
    return std::nullopt;
  }
  options.command = *command;
  bool have_image = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      const OptionSpec* spec = OptionNamed(arg);
      if (spec == nullptr || (spec->commands & Bit(*command)) == 0) {
        *error = "unknown option '" + std::string(arg) + "' for " +
                 std::string(args[0]);
        return std::nullopt;
      }
      if (!spec->takes_value) {
        spec->apply(options, {});
        continue;
      }
      if (i + 1 >= args.size()) {
        *error = "option '" + std::string(arg) + "' needs a value";
        return std::nullopt;
      }
      spec->apply(options, args[++i]);
    } else if (!have_image) {
      options.image = arg;
      have_image = true;
    } else {
      *error = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (!have_image) {
    *error = "no image given";
    return std::nullopt;
  }
  if (options.command == CliCommand::kDecode && !options.output) {
    *error = "decode needs -o FILE";
    return std::nullopt;
  }
  return options;
}

}  // namespace pixtrate

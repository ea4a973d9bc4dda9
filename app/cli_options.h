#ifndef PIXTRATE_APP_CLI_OPTIONS_H_
#define PIXTRATE_APP_CLI_OPTIONS_H_

#include <optional>
#include <span>
#include <string>

namespace pixtrate {

enum class CliCommand { kHelp, kConvert, kInfo, kDecode };

// What the command line asks for. Options that shape the conversion are
// added here and in the option table of cli_options.cc.
struct CliOptions {
  CliCommand command = CliCommand::kHelp;
  std::string image;
  std::optional<std::string> output;  // -o FILE; standard output without it
  // The output size as typed into the window's fields: each text is read by
  // the fields' number rule; a side left out keeps the image's own size.
  std::optional<std::string> width_text;
  std::optional<std::string> height_text;
  bool keep_aspect = false;

  bool Resizes() const { return width_text || height_text; }
};

// Parses the arguments after the program name. nullopt with a one-line
// `error` for a usage error.
std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error);

// The text that --help prints.
extern const char kCliUsage[];

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_OPTIONS_H_

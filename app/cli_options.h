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
};

// Parses the arguments after the program name. nullopt with a one-line
// `error` for a usage error.
std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error);

// The text that --help prints.
extern const char kCliUsage[];

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_OPTIONS_H_

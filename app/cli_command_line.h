// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_COMMAND_LINE_H_
#define PIXTRATE_APP_CLI_COMMAND_LINE_H_

#include <optional>
#include <span>
#include <string>

#include "app/cli_options.h"

namespace pixtrate {

// Parses the arguments after the program name. nullopt with a one-line
// `error` for a usage error. --version and then --help win wherever they
// stand; for font only the command is read (ParseFontOptions reads the
// rest).
std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_COMMAND_LINE_H_

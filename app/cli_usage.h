// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_USAGE_H_
#define PIXTRATE_APP_CLI_USAGE_H_

#include <string>

namespace pixtrate {

// The text that --help prints: each option row with its help line, and
// the lists of values from their tables.
std::string CliUsage();

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_USAGE_H_

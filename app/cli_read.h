// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_READ_H_
#define PIXTRATE_APP_CLI_READ_H_

#include "app/cli_options.h"

namespace pixtrate {

// `pixtrate-cli read`: turns an array of a C file back into a black and
// white picture, PAM or PNG by the output's name. Returns the exit status.
int RunRead(const CliOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_READ_H_

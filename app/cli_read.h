// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_READ_H_
#define PIXTRATE_APP_CLI_READ_H_

#include "app/cli_options.h"

namespace pixtrate {

// `pixtrate-cli read`: turns an array of a C file back into a picture, or
// a font of one of the font layouts into a sheet of its glyphs or a text
// drawn with it, PAM or PNG by the output's name. Returns the exit status.
int RunRead(const CliOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_READ_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_CONVERT_H_
#define PIXTRATE_APP_CLI_CONVERT_H_

#include "app/cli_options.h"

namespace pixtrate {

// `pixtrate-cli convert`: loads, sizes and converts every picture (several
// at once, on all cores) and writes their code texts in argument order,
// each followed by one CR LF, as a header when asked. Writes nothing when
// any picture fails. Returns the exit status.
int RunConvert(const CliOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_CONVERT_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_ENDS_WITH_H_
#define PIXTRATE_APP_ENDS_WITH_H_

#include <string_view>

namespace pixtrate {

// Whether `text` ends with `end` (lower case), ignoring the case of ASCII
// letters: ".png" matches "LOGO.PNG".
bool EndsWithNoCase(std::string_view text, std::string_view end);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_ENDS_WITH_H_

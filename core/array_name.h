// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_ARRAY_NAME_H_
#define PIXTRATE_CORE_ARRAY_NAME_H_

#include <string>
#include <string_view>

namespace pixtrate {

// Why `name` cannot name the array, or empty when it can: it must be a C
// identifier (ASCII letters, digits and '_', not starting with a digit) and
// no keyword of C or C++. The text suits a tooltip or a message.
std::string ArrayNameProblem(std::string_view name);
bool IsValidArrayName(std::string_view name);
bool IsCOrCppKeyword(std::string_view word);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_ARRAY_NAME_H_

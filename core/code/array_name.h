// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_ARRAY_NAME_H_
#define PIXTRATE_CORE_CODE_ARRAY_NAME_H_

#include <span>
#include <string>
#include <string_view>

namespace pixtrate {

// Why `name` cannot name the array, or empty when it can: it must be a C
// identifier (ASCII letters, digits and '_', not starting with a digit), no
// keyword of C or C++, none of the names that C or C++ reserve for the
// compiler (two underscores in a row anywhere, or '_' and a capital letter
// at the start), and no name that the headers around the array already use
// (TakenNameHeader). The text suits a tooltip or a message: it starts in
// lower case and has no full stop.
std::string ArrayNameProblem(std::string_view name);
bool IsValidArrayName(std::string_view name);

// Why `name` is no C identifier, or empty: the letters and the keywords
// alone, for finding an array that someone else named.
std::string IdentifierProblem(std::string_view name);

bool IsCOrCppKeyword(std::string_view word);
// Two underscores in a row, or '_' and a capital letter at the start.
bool IsReservedIdentifier(std::string_view word);

// The names that the headers the array is compiled with define or use, each
// row one header: <stdint.h> and <avr/pgmspace.h>, which the code includes
// (--header writes the includes), the headers that <avr/pgmspace.h>
// includes (the names avr-libc defines there for every AVR chip), and
// pixtrate_image.h, which draws the arrays. An array of such a name does
// not compile, or is hidden by a macro.
struct TakenNames {
  std::string_view header;       // "<stdint.h>", or "pixtrate_image.h"
  std::string_view included_by;  // "the code", "<avr/pgmspace.h>", or empty
  std::span<const std::string_view> names;  // sorted
};
std::span<const TakenNames> TakenNameTable();
// The row whose header uses `word`, or nullptr.
const TakenNames* TakenNameHeader(std::string_view word);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_ARRAY_NAME_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_ARRAY_NAMES_H_
#define PIXTRATE_APP_ARRAY_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// The array name for a picture file: its base name without the last
// extension, every character other than an ASCII letter, digit or '_'
// turned into '_', each run of '_' one '_', with '_' before a leading digit
// and without a leading '_' before a capital ("logo-big.png" -> "logo_big",
// "8x8.bmp" -> "_8x8", "_Logo.png" -> "Logo"). A keyword of C or C++ or a
// name that the headers use gets a '_' after it ("int.png" -> "int_",
// "uint8_t.png" -> "uint8_t_"), and a number after that where the headers
// use that name too; a name left empty becomes "imageData".
// The result always passes IsValidArrayName.
std::string ArrayNameForFile(std::string_view path);

// The names for several pictures, in order: a name already given to an
// earlier picture gets "_2", "_3", ... (the first free one; "2", "3", ...
// after a name that ends in '_').
std::vector<std::string> ArrayNamesForFiles(
    const std::vector<std::string>& paths);

// The include guard of a header named after `base` (a file name or an array
// name): "PIXTRATE_" and the base name without its extension in capitals,
// every run of other characters one '_', then "_H" ("logo-big.h" ->
// "PIXTRATE_LOGO_BIG_H"). Never a name reserved to the compiler.
std::string IncludeGuardFor(std::string_view base);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_ARRAY_NAMES_H_

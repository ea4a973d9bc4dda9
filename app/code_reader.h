// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CODE_READER_H_
#define PIXTRATE_APP_CODE_READER_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// One array initialiser found in C text: `NAME[...] ... = { e, e, ... }`.
struct CodeArray {
  std::string name;
  std::vector<uint8_t> bytes;
  // Why the initialiser is no list of bytes (a nested list, a word, an
  // entry above 255), or empty when it is one.
  std::string problem;
};

struct CodeFile {
  std::vector<CodeArray> arrays;  // in the order of the text
  // `#define NAME NUMBER` lines whose value is a whole number.
  std::map<std::string, uint64_t, std::less<>> defines;

  const CodeArray* Find(std::string_view name) const;
};

// Reads the arrays and number defines of C source as people write it:
// any spacing and line ends, comments of both kinds, decimal, hexadecimal,
// octal and binary entries (with u/l suffixes), a trailing comma, any
// qualifiers and attributes between the brackets and the '='. Other
// declarations are passed over. nullopt with `error` only when the text
// cannot be read as C at all (a comment or a string that is never closed).
std::optional<CodeFile> ReadCode(std::string_view text, std::string* error);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CODE_READER_H_

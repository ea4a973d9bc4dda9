// SPDX-License-Identifier: MIT
#include "core/array_name.h"

#include <algorithm>
#include <iterator>

namespace pixtrate {
namespace {

// Keywords of C (up to C23) and C++ (up to C++23), the alternative operator
// spellings of C++ included, sorted for the binary search. A header that
// names an array with one of them fails to compile in one of the languages.
// clang-format off
constexpr std::string_view kKeywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex",
    "_Decimal128", "_Decimal32", "_Decimal64", "_Generic", "_Imaginary",
    "_Noreturn", "_Static_assert", "_Thread_local",
    "alignas", "alignof", "and", "and_eq", "asm", "auto",
    "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class",
    "co_await", "co_return", "co_yield", "compl", "concept", "const",
    "const_cast", "consteval", "constexpr", "constinit", "continue",
    "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern",
    "false", "float", "for", "friend",
    "goto",
    "if", "inline", "int",
    "long",
    "mutable",
    "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq",
    "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "restrict", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "typeof", "typeof_unqual",
    "union", "unsigned", "using",
    "virtual", "void", "volatile",
    "wchar_t", "while",
    "xor", "xor_eq",
};
// clang-format on

static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords)));

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsCOrCppKeyword(std::string_view word) {
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), word);
}

std::string ArrayNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (IsAsciiDigit(name[0])) return "a name cannot start with a digit";
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return "a name holds only letters, digits and '_'";
    }
  }
  if (IsCOrCppKeyword(name)) {
    // Appended rather than "'" + std::string(name): GCC 12 warns falsely
    // (-Wrestrict) about the inlined concatenation.
    std::string problem = "'";
    problem.append(name).append("' is a keyword of C or C++");
    return problem;
  }
  return {};
}

bool IsValidArrayName(std::string_view name) {
  return ArrayNameProblem(name).empty();
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/output_options.h"

#include <algorithm>
#include <array>

namespace pixtrate {
namespace {

constexpr std::array<std::string_view, 4> kDitherNames = {
    "none", "floyd-steinberg", "atkinson", "bayer"};
constexpr std::array<std::string_view, 3> kBackgroundNames = {"none", "white",
                                                              "black"};
constexpr std::array<std::string_view, 5> kLayoutNames = {
    "pixtrate", "xbm", "msb-rows", "pages", "sprite"};
constexpr std::array<std::string_view, 2> kStorageNames = {"progmem", "const"};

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

template <typename Enum, size_t N>
std::optional<Enum> Named(const std::array<std::string_view, N>& names,
                          std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::span<const std::string_view> DitherNames() { return kDitherNames; }
std::span<const std::string_view> BackgroundNames() { return kBackgroundNames; }
std::span<const std::string_view> LayoutNames() { return kLayoutNames; }
std::span<const std::string_view> StorageNames() { return kStorageNames; }

std::string_view NameOf(Dither dither) {
  return kDitherNames[static_cast<size_t>(dither)];
}
std::string_view NameOf(Background background) {
  return kBackgroundNames[static_cast<size_t>(background)];
}
std::string_view NameOf(BitLayout layout) {
  return kLayoutNames[static_cast<size_t>(layout)];
}
std::string_view NameOf(Storage storage) {
  return kStorageNames[static_cast<size_t>(storage)];
}

std::optional<Dither> DitherNamed(std::string_view name) {
  return Named<Dither>(kDitherNames, name);
}
std::optional<Background> BackgroundNamed(std::string_view name) {
  return Named<Background>(kBackgroundNames, name);
}
std::optional<BitLayout> LayoutNamed(std::string_view name) {
  return Named<BitLayout>(kLayoutNames, name);
}
std::optional<Storage> StorageNamed(std::string_view name) {
  return Named<Storage>(kStorageNames, name);
}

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

std::string LayoutSizeProblem(BitLayout layout, int width, int height) {
  if (layout != BitLayout::kSprite ||
      (width <= kMaxSpriteSide && height <= kMaxSpriteSide)) {
    return {};
  }
  return "the sprite layout holds at most " + std::to_string(kMaxSpriteSide) +
         " x " + std::to_string(kMaxSpriteSide) + " pixels; the picture is " +
         std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace pixtrate

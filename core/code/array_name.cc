// SPDX-License-Identifier: MIT
#include "core/code/array_name.h"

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

// What avr-libc's headers define for every AVR chip (avr-gcc 5.4, avr-libc
// 2.0), apart from the names reserved for the compiler, which are refused
// anyway. tests/cli/name_clash_test.py checks each row against avr-gcc: every
// name is its header's, and every name of these headers that breaks the
// array's declaration is here. Sorted by byte value for the binary search.
// clang-format off
constexpr std::string_view kStdint[] = {
    "INT16_C", "INT16_MAX", "INT16_MIN", "INT32_C", "INT32_MAX", "INT32_MIN",
    "INT64_C", "INT64_MAX", "INT64_MIN", "INT8_C", "INT8_MAX", "INT8_MIN",
    "INTMAX_C", "INTMAX_MAX", "INTMAX_MIN", "INTPTR_MAX", "INTPTR_MIN",
    "INT_FAST16_MAX", "INT_FAST16_MIN", "INT_FAST32_MAX", "INT_FAST32_MIN",
    "INT_FAST64_MAX", "INT_FAST64_MIN", "INT_FAST8_MAX", "INT_FAST8_MIN",
    "INT_LEAST16_MAX", "INT_LEAST16_MIN", "INT_LEAST32_MAX", "INT_LEAST32_MIN",
    "INT_LEAST64_MAX", "INT_LEAST64_MIN", "INT_LEAST8_MAX", "INT_LEAST8_MIN",
    "PTRDIFF_MAX", "PTRDIFF_MIN", "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN",
    "SIZE_MAX", "UINT16_C", "UINT16_MAX", "UINT32_C", "UINT32_MAX", "UINT64_C",
    "UINT64_MAX", "UINT8_C", "UINT8_MAX", "UINTMAX_C", "UINTMAX_MAX",
    "UINTPTR_MAX", "UINT_FAST16_MAX", "UINT_FAST32_MAX", "UINT_FAST64_MAX",
    "UINT_FAST8_MAX", "UINT_LEAST16_MAX", "UINT_LEAST32_MAX",
    "UINT_LEAST64_MAX", "UINT_LEAST8_MAX", "WCHAR_MAX", "WCHAR_MIN", "WINT_MAX",
    "WINT_MIN", "int16_t", "int32_t", "int64_t", "int8_t", "int_fast16_t",
    "int_fast32_t", "int_fast64_t", "int_fast8_t", "int_least16_t",
    "int_least32_t", "int_least64_t", "int_least8_t", "intmax_t", "intptr_t",
    "uint16_t", "uint32_t", "uint64_t", "uint8_t", "uint_fast16_t",
    "uint_fast32_t", "uint_fast64_t", "uint_fast8_t", "uint_least16_t",
    "uint_least32_t", "uint_least64_t", "uint_least8_t", "uintmax_t",
    "uintptr_t",
};
constexpr std::string_view kInttypes[] = {
    "PRIX16", "PRIX32", "PRIX8", "PRIXFAST16", "PRIXFAST32", "PRIXFAST8",
    "PRIXLEAST16", "PRIXLEAST32", "PRIXLEAST8", "PRIXPTR", "PRId16", "PRId32",
    "PRId8", "PRIdFAST16", "PRIdFAST32", "PRIdFAST8", "PRIdLEAST16",
    "PRIdLEAST32", "PRIdLEAST8", "PRIdPTR", "PRIi16", "PRIi32", "PRIi8",
    "PRIiFAST16", "PRIiFAST32", "PRIiFAST8", "PRIiLEAST16", "PRIiLEAST32",
    "PRIiLEAST8", "PRIiPTR", "PRIo16", "PRIo32", "PRIo8", "PRIoFAST16",
    "PRIoFAST32", "PRIoFAST8", "PRIoLEAST16", "PRIoLEAST32", "PRIoLEAST8",
    "PRIoPTR", "PRIu16", "PRIu32", "PRIu8", "PRIuFAST16", "PRIuFAST32",
    "PRIuFAST8", "PRIuLEAST16", "PRIuLEAST32", "PRIuLEAST8", "PRIuPTR",
    "PRIx16", "PRIx32", "PRIx8", "PRIxFAST16", "PRIxFAST32", "PRIxFAST8",
    "PRIxLEAST16", "PRIxLEAST32", "PRIxLEAST8", "PRIxPTR", "SCNd16", "SCNd32",
    "SCNd8", "SCNdFAST16", "SCNdFAST32", "SCNdFAST8", "SCNdLEAST16",
    "SCNdLEAST32", "SCNdLEAST8", "SCNdPTR", "SCNi16", "SCNi32", "SCNi8",
    "SCNiFAST16", "SCNiFAST32", "SCNiFAST8", "SCNiLEAST16", "SCNiLEAST32",
    "SCNiLEAST8", "SCNiPTR", "SCNo16", "SCNo32", "SCNo8", "SCNoFAST16",
    "SCNoFAST32", "SCNoFAST8", "SCNoLEAST16", "SCNoLEAST32", "SCNoLEAST8",
    "SCNoPTR", "SCNu16", "SCNu32", "SCNu8", "SCNuFAST16", "SCNuFAST32",
    "SCNuFAST8", "SCNuLEAST16", "SCNuLEAST32", "SCNuLEAST8", "SCNuPTR",
    "SCNx16", "SCNx32", "SCNx8", "SCNxFAST16", "SCNxFAST32", "SCNxFAST8",
    "SCNxLEAST16", "SCNxLEAST32", "SCNxLEAST8", "SCNxPTR", "int_farptr_t",
    "uint_farptr_t",
};
constexpr std::string_view kStddef[] = {
    "size_t",
};
constexpr std::string_view kAvrIo[] = {
    "AVR_STATUS_ADDR", "AVR_STATUS_REG", "DD0", "DD1", "DD2", "DD3", "DD4",
    "DD5", "DD6", "DD7", "FUSEMEM", "FUSES", "LOCKBITS", "LOCKBITS_DEFAULT",
    "LOCKMEM", "PIN0", "PIN1", "PIN2", "PIN3", "PIN4", "PIN5", "PIN6", "PIN7",
    "PORT0", "PORT1", "PORT2", "PORT3", "PORT4", "PORT5", "PORT6", "PORT7",
    "SREG", "SREG_C", "SREG_H", "SREG_I", "SREG_N", "SREG_S", "SREG_T",
    "SREG_V", "SREG_Z", "ZH", "ZL", "bit_is_clear", "bit_is_set",
    "loop_until_bit_is_clear", "loop_until_bit_is_set",
};
constexpr std::string_view kPgmspace[] = {
    "PGM_P", "PGM_VOID_P", "PROGMEM", "PSTR", "memccpy_P", "memchr_P",
    "memcmp_P", "memcmp_PF", "memcpy_P", "memcpy_PF", "memmem_P", "memrchr_P",
    "pgm_get_far_address", "pgm_read_byte", "pgm_read_byte_near",
    "pgm_read_dword", "pgm_read_dword_near", "pgm_read_float",
    "pgm_read_float_near", "pgm_read_ptr", "pgm_read_ptr_near", "pgm_read_word",
    "pgm_read_word_near", "strcasecmp_P", "strcasecmp_PF", "strcasestr_P",
    "strcat_P", "strcat_PF", "strchr_P", "strchrnul_P", "strcmp_P", "strcmp_PF",
    "strcpy_P", "strcpy_PF", "strcspn_P", "strlcat_P", "strlcat_PF",
    "strlcpy_P", "strlcpy_PF", "strlen_P", "strlen_PF", "strncasecmp_P",
    "strncasecmp_PF", "strncat_P", "strncat_PF", "strncmp_P", "strncmp_PF",
    "strncpy_P", "strncpy_PF", "strnlen_P", "strnlen_PF", "strpbrk_P",
    "strrchr_P", "strsep_P", "strspn_P", "strstr_P", "strstr_PF", "strtok_P",
    "strtok_rP",
};
// What firmware/pixtrate_image.h declares, and the switch it reads.
constexpr std::string_view kPixtrateImage[] = {
    "PIXTRATE_IMAGE_BYTE_", "PIXTRATE_IMAGE_CAST_", "PIXTRATE_IMAGE_H_",
    "PIXTRATE_IMAGE_INLINE_", "PIXTRATE_IMAGE_IN_FLASH_",
    "PIXTRATE_IMAGE_IN_RAM", "PIXTRATE_IMAGE_WORD_", "PIXTRATE_UNPACK_BIT_",
    "PIXTRATE_UNPACK_LOAD_", "PIXTRATE_UNPACK_NEXT_BIT_",
    "PIXTRATE_UNPACK_NUMBER_", "PIXTRATE_UNPACK_PORTABLE", "pixtrate_byte_",
    "pixtrate_draw", "pixtrate_draw_", "pixtrate_draw_glyph_",
    "pixtrate_draw_ram", "pixtrate_draw_text", "pixtrate_draw_text_P",
    "pixtrate_draw_text_shaded", "pixtrate_glyph_", "pixtrate_height",
    "pixtrate_height_ram", "pixtrate_is_dark", "pixtrate_is_dark_",
    "pixtrate_is_dark_ram", "pixtrate_next_code_", "pixtrate_plot_fn",
    "pixtrate_shade_fn", "pixtrate_text_", "pixtrate_text_byte_",
    "pixtrate_text_width", "pixtrate_unpack", "pixtrate_unpack_body_",
    "pixtrate_unpacked_size", "pixtrate_width", "pixtrate_width_ram",
    "pixtrate_word_",
};
// clang-format on

constexpr TakenNames kTakenNames[] = {
    {"<stdint.h>", "the code", kStdint},
    {"<avr/pgmspace.h>", "the code", kPgmspace},
    {"<inttypes.h>", "<avr/pgmspace.h>", kInttypes},
    {"<stddef.h>", "<avr/pgmspace.h>", kStddef},
    {"<avr/io.h>", "<avr/pgmspace.h>", kAvrIo},
    {"pixtrate_image.h", "", kPixtrateImage},
};

constexpr bool AllSorted() {
  for (const TakenNames& row : kTakenNames) {
    if (!std::is_sorted(row.names.begin(), row.names.end())) return false;
  }
  return true;
}
static_assert(AllSorted());

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// '...' around a name, appended rather than "'" + std::string(name): GCC 12
// warns falsely (-Wrestrict) about the inlined concatenation.
std::string Quoted(std::string_view name) {
  std::string text = "'";
  text.append(name).append("'");
  return text;
}

}  // namespace

bool IsCOrCppKeyword(std::string_view word) {
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), word);
}

bool IsReservedIdentifier(std::string_view word) {
  return word.find("__") != std::string_view::npos ||
         (word.size() >= 2 && word[0] == '_' && word[1] >= 'A' &&
          word[1] <= 'Z');
}

std::span<const TakenNames> TakenNameTable() { return kTakenNames; }

const TakenNames* TakenNameHeader(std::string_view word) {
  for (const TakenNames& row : kTakenNames) {
    if (std::binary_search(row.names.begin(), row.names.end(), word)) {
      return &row;
    }
  }
  return nullptr;
}

std::string IdentifierProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (IsAsciiDigit(name[0])) return "a name cannot start with a digit";
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return "a name holds only letters, digits and '_'";
    }
  }
  if (IsCOrCppKeyword(name)) {
    return Quoted(name).append(" is a keyword of C or C++");
  }
  return {};
}

std::string ArrayNameProblem(std::string_view name) {
  if (std::string problem = IdentifierProblem(name); !problem.empty()) {
    return problem;
  }
  if (name.find("__") != std::string_view::npos) {
    return Quoted(name).append(
        " has two underscores in a row, which C++ reserves for the compiler");
  }
  if (IsReservedIdentifier(name)) {
    return Quoted(name).append(
        " starts with '_' and a capital letter, which C and C++ reserve for "
        "the compiler");
  }
  if (const TakenNames* row = TakenNameHeader(name); row != nullptr) {
    std::string problem = Quoted(name).append(" is already used by ");
    problem.append(row->header);
    if (!row->included_by.empty()) {
      problem.append(", which ").append(row->included_by).append(" includes");
    }
    return problem;
  }
  return {};
}

bool IsValidArrayName(std::string_view name) {
  return ArrayNameProblem(name).empty();
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_CODE_READER_H_
#define PIXTRATE_CORE_CODE_CODE_READER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// The largest array a picture of 2^28 pixels can need (16 bits a pixel),
// and the most text that can hold it: six characters for each byte entry
// (" 0xNN,") and a line end after every eleven, with room to spare for the
// lines around it. `read` reads no further than that.
inline constexpr uint64_t kMaxArrayBytes = uint64_t{1} << 29;
inline constexpr uint64_t kMaxCodeText =
    kMaxArrayBytes * 6 + kMaxArrayBytes / 11 * 2 + (uint64_t{1} << 20);

// The most tokens of lists of other shapes, and the most bytes of strings,
// that a file keeps: far more than the largest font needs.
inline constexpr size_t kMaxKeptTokens = size_t{1} << 21;
inline constexpr size_t kMaxStringBytes = size_t{1} << 24;

// One array initialiser found in C text: `NAME[...] ... = { e, e, ... }`.
struct FoundArray {
  std::string name;
  std::vector<uint16_t> entries;
  // 16 when the declaration names a 16-bit type (short, uint16_t, int16_t)
  // or an entry needs more than 8 bits; 8 otherwise.
  int entry_bits = 8;
  // 16 when the declaration names a 16-bit type; 8 otherwise.
  int type_bits = 8;
  // Why the initialiser is no list of numbers (a nested list, a word, an
  // entry above 16 bits), or empty when it is one.
  std::string problem;
};

// An initialiser that is no flat list of numbers (nested lists, signed
// entries, casts and names, as a GFX font's glyphs and its GFXfont), kept
// as its tokens for the font readers, which know those shapes.
struct FoundList {
  std::string name;  // the array's name; empty for a variable of a struct
  std::vector<std::string> declaration;  // the words before the '='
  std::vector<std::string> tokens;       // inside the outer braces; "-" apart
};

// A string initialiser `NAME[...] ... = "..." "...";`, as u8g2 fonts are
// written: the adjacent strings joined, escapes read, and the terminating
// 0 counted.
struct FoundString {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct CodeFile {
  std::vector<FoundArray> arrays;  // in the order of the text
  // Lists of other shapes and strings, within kMaxKeptTokens and
  // kMaxStringBytes; the arrays above never hold them.
  std::vector<FoundList> lists;
  std::vector<FoundString> strings;
  // `#define NAME NUMBER` lines whose value is a whole number.
  std::map<std::string, uint64_t, std::less<>> defines;

  const FoundArray* Find(std::string_view name) const;
};

// Reads the arrays and number defines of C source as people write it:
// any spacing and line ends, comments of both kinds, decimal, hexadecimal,
// octal and binary entries (with u/l suffixes), a trailing comma, any
// qualifiers and attributes between the brackets and the '=', and names
// that begin with a digit, as old X bitmaps have them. Other
// declarations are passed over. The text may come in pieces of any size;
// the work and the memory grow with the text, the entries kept, and no
// more.
class CodeReader {
 public:
  // `max_text`: where reading stops; tests make it small.
  explicit CodeReader(uint64_t max_text = kMaxCodeText);
  ~CodeReader();
  CodeReader(CodeReader&&) noexcept;
  CodeReader& operator=(CodeReader&&) noexcept;

  // False, with the reason in `error`, once the text passed its limit or
  // holds a NUL byte, which no C text does (a binary file, /dev/zero).
  bool Feed(std::string_view piece, std::string* error);
  // nullopt with `error` only when the text cannot be read as C at all (a
  // comment that is never closed).
  std::optional<CodeFile> Finish(std::string* error);

  // The tokens read, and those looked at again to find the names of
  // arrays: the work done, for tests that bound it.
  uint64_t Tokens() const;
  uint64_t TokensLookedBack() const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

// The value of a C integer literal as the reader takes an entry: decimal,
// 0x, 0b or 0 octal, with u and l suffixes; nullopt for anything else.
std::optional<uint64_t> CNumberValue(std::string_view text);

// The whole text at once.
std::optional<CodeFile> ReadCode(std::string_view text, std::string* error);

// The file at `path`, read in pieces: nullopt with the reason (the
// system's text when it cannot be read). With `leading`, the file's first
// bytes (up to `leading_size`) are kept there, so that a caller may say
// what else the file is without opening it again.
std::optional<CodeFile> ReadCodeFile(const std::string& path,
                                     std::string* error,
                                     std::string* leading = nullptr,
                                     size_t leading_size = 0);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_CODE_READER_H_

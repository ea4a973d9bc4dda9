// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_FONT_CHAR_LIST_H_
#define PIXTRATE_CORE_FONT_CHAR_LIST_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// The largest code that Unicode assigns.
inline constexpr char32_t kMaxCharCode = 0x10FFFF;

// The codes of a list such as "32-126,0xB0,U+0416-U+044F": codes and
// ranges separated by commas, each code decimal, 0x hexadecimal or U+
// hexadecimal, blanks around them allowed. Ascending, each once. nullopt
// with `problem` (a phrase: "'0x1G' is no character code") when the list
// cannot be read.
std::optional<std::vector<char32_t>> ParseCharList(std::string_view list,
                                                   std::string* problem);

// The codes of a UTF-8 text in order, without its carriage returns (a
// line ends at its LF); nullopt with `problem` when the text is no valid
// UTF-8.
std::optional<std::u32string> TextCodes(std::string_view utf8,
                                        std::string* problem);

// The characters that a UTF-8 text uses, ascending, each once; line breaks
// (CR and LF) are left out, since a font draws no glyph for them. nullopt
// with `problem` when the text is no valid UTF-8.
std::optional<std::vector<char32_t>> CharsOfText(std::string_view utf8,
                                                 std::string* problem);

// The union of two ascending lists.
std::vector<char32_t> MergeChars(const std::vector<char32_t>& a,
                                 const std::vector<char32_t>& b);

// "0x41 'A'", "0xB0", "U+0416": a code as messages name it; CodeName
// without the character.
std::string CharName(char32_t code);
std::string CodeName(char32_t code);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FONT_CHAR_LIST_H_

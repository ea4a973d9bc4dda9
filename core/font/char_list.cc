// SPDX-License-Identifier: MIT
#include "core/font/char_list.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace pixtrate {
namespace {

// Turns lists of codes and UTF-8 text into character codes, and codes back into names for
// messages. ParseCharList cuts its list at the commas and gives both ends of a range to ParseCode,
// while CharsOfText builds on TextCodes and drops the line feeds. Both sort first and then remove
// duplicates, which yields the ascending order that MergeChars needs of its inputs. A failure is
// nullopt with a phrase in `problem`; on success `problem` is left untouched, so a caller tests
// the result and not the string.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One code: decimal, 0x hexadecimal or U+ hexadecimal.
std::optional<char32_t> ParseCode(std::string_view text) {
  text = Trimmed(text);
  unsigned base = 10;
  // A prefix counts only with something after it: a bare "0x" stays in base 10 and is refused at
  // its x.
  if (text.size() > 2 &&
      (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X" ||
       text.substr(0, 2) == "U+" || text.substr(0, 2) == "u+")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Eight digits at most keep the sum below from wrapping: FFFFFFFF is the largest 32-bit value.
  // The empty case catches "65,,66", a comma at the end and a range without an end such as "65-".
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    unsigned digit = base;  // not a digit
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    // The letters a to f give 10 to 15, so base 10 refuses them here. In "0x1G" the G leaves digit
    // at 16, which is no digit either.
    if (digit >= base) return std::nullopt;
    value = value * base + digit;  // eight digits fit 32 bits
  }
  if (value > kMaxCharCode) return std::nullopt;
  return static_cast<char32_t>(value);
}

// The length of the UTF-8 sequence that starts with `lead`, 0 if none does.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, 0x80 to 0xBF are continuation bytes, and leads
  // from 0xF5 would pass U+10FFFF; all of these yield 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<std::vector<char32_t>> ParseCharList(std::string_view list,
                                                   std::string* problem) {
  std::vector<char32_t> codes;
  while (true) {
    // Without a further comma this is npos, and substr then takes the rest of the list. An empty
    // list thus still has one item, an empty one, and is refused.
    const size_t comma = list.find(',');
    const std::string_view item = Trimmed(list.substr(0, comma));
    // A dash after the first character separates a range; "-5" is no code.
    const size_t dash = item.find('-', 1);
    // ParseCode trims again, so "65 - 70" is read too. A second dash stays in the part after the
    // first, where ParseCode refuses it.
    const std::optional<char32_t> first = ParseCode(item.substr(0, dash));
    const std::optional<char32_t> last = dash == std::string_view::npos
                                             ? first
                                             : ParseCode(item.substr(dash + 1));
    if (!first || !last) {
      *problem = std::string("'").append(item) +
                 "' is no character code or range of codes (decimal, 0x or "
                 "U+ hexadecimal, at most U+10FFFF)";
      return std::nullopt;
    }
    if (*last < *first) {
      *problem = "the range '" + std::string(item) + "' ends before it starts";
      return std::nullopt;
    }
    // Both ends belong to the range. ParseCode caps them at kMaxCharCode, so the increment cannot
    // wrap and the loop ends.
    for (char32_t code = *first; code <= *last; ++code) codes.push_back(code);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  // unique drops only neighbours that are equal, hence the sort before it: "65-67,66" becomes 65,
  // 66, 66, 67 and then 65, 66, 67.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

std::optional<std::u32string> TextCodes(std::string_view utf8,
                                        std::string* problem) {
  std::u32string codes;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = SequenceLength(lead);
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For D0 96 the lead gives 0x10, and the loop makes it 0x10 << 6 | 0x16 = 0x416.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // Checked before the loop, so that a sequence cut off at the end of the text is not read past
    // it.
    bool valid = length != 0 && i + static_cast<size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no characters.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[length] && code <= kMaxCharCode &&
            !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
      *problem = "the text is no valid UTF-8 at byte " + std::to_string(i);
      return std::nullopt;
    }
    if (code != '\r') codes.push_back(code);
    // A length of 0 has returned above, so each pass moves on by at least one byte.
    i += static_cast<size_t>(length);
  }
  return codes;
}

std::optional<std::vector<char32_t>> CharsOfText(std::string_view utf8,
                                                 std::string* problem) {
  const std::optional<std::u32string> text = TextCodes(utf8, problem);
  if (!text) return std::nullopt;
  std::vector<char32_t> codes;
  for (const char32_t code : *text) {
    if (code != '\n') codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

std::vector<char32_t> MergeChars(const std::vector<char32_t>& a,
                                 const std::vector<char32_t>& b) {
  std::vector<char32_t> both;
  // set_union relies on both inputs being sorted; a code that both hold comes out once.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(),
                 std::back_inserter(both));
  return both;
}

std::string CodeName(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, code > 0xFF ? "U+%04X" : "0x%02X",
                static_cast<unsigned>(code));
  return text;
}

std::string CharName(char32_t code) {
  // Only printable ASCII is shown as a character; other codes would put a control byte or a
  // truncated code into the message.
  if (code < 0x20 || code > 0x7E) return CodeName(code);
  std::string name = CodeName(code);
  name.append(" '").push_back(static_cast<char>(code));
  return name += '\'';
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "app/code_reader.h"

#include <cstddef>

namespace pixtrate {
namespace {

enum class TokenKind { kWord, kNumber, kPunct, kLiteral };

struct Token {
  TokenKind kind;
  std::string_view text;
};

bool IsWordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

// The value of a C integer literal: decimal, 0x hexadecimal, 0b binary or
// 0 octal, with any of the suffixes u, l, ll (either case) and the digit
// separator '. nullopt for anything else or a value beyond 64 bits.
std::optional<uint64_t> NumberValue(std::string_view text) {
  while (!text.empty() && (text.back() == 'u' || text.back() == 'U' ||
                           text.back() == 'l' || text.back() == 'L')) {
    text.remove_suffix(1);
  }
  unsigned base = 10;
  if (text.size() > 1 && text[0] == '0') {
    if (text[1] == 'x' || text[1] == 'X') {
      base = 16;
      text.remove_prefix(2);
    } else if (text[1] == 'b' || text[1] == 'B') {
      base = 2;
      text.remove_prefix(2);
    } else {
      base = 8;
      text.remove_prefix(1);
    }
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c == '\'') continue;
    unsigned digit;
    if (IsDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base || value > (UINT64_MAX - digit) / base) {
      return std::nullopt;
    }
    value = value * base + digit;
  }
  return value;
}

// Splits C text into tokens, dropping comments and whitespace. Each
// preprocessor line is handed to `directive` as its own token list.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  template <typename OnDirective>
  bool Run(std::vector<Token>& tokens, OnDirective directive,
           std::string* error) {
    std::vector<Token> line_tokens;
    bool in_directive = false;
    bool line_start = true;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++at_;
        if (in_directive) {
          directive(line_tokens);
          line_tokens.clear();
          in_directive = false;
        }
        line_start = true;
        continue;
      }
      if (c == '\\' && at_ + 1 < text_.size() &&
          (text_[at_ + 1] == '\n' || text_[at_ + 1] == '\r')) {
        // A line continued: the directive goes on.
        at_ += text_[at_ + 1] == '\r' && at_ + 2 < text_.size() &&
                       text_[at_ + 2] == '\n'
                   ? 3
                   : 2;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
        continue;
      }
      if (c == '/' && Next() == '/') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        continue;
      }
      if (c == '/' && Next() == '*') {
        const size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) {
          *error = "a comment (/*) is never closed";
          return false;
        }
        at_ = end + 2;
        continue;
      }
      if (c == '#' && line_start) {
        in_directive = true;
        line_start = false;
        ++at_;
        continue;
      }
      line_start = false;
      (in_directive ? line_tokens : tokens).push_back(ReadToken());
    }
    if (in_directive) directive(line_tokens);
    return true;
  }

 private:
  char Next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }

  Token ReadToken() {
    const size_t start = at_;
    const char c = text_[at_];
    if (IsWordStart(c)) {
      while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
      return {TokenKind::kWord, text_.substr(start, at_ - start)};
    }
    if (IsDigit(c)) {
      // Letters belong to the number too (0x1F, 10u), so that a bad one
      // shows whole in the message; ' separates digits.
      while (at_ < text_.size() &&
             (IsWordChar(text_[at_]) || text_[at_] == '\'')) {
        ++at_;
      }
      return {TokenKind::kNumber, text_.substr(start, at_ - start)};
    }
    if (c == '"' || c == '\'') {
      // A literal ends at its closing quote or, unclosed, at the line's end.
      ++at_;
      while (at_ < text_.size() && text_[at_] != c && text_[at_] != '\n') {
        at_ += text_[at_] == '\\' ? 2 : 1;
      }
      if (at_ < text_.size() && text_[at_] == c) ++at_;
      if (at_ > text_.size()) at_ = text_.size();
      return {TokenKind::kLiteral, text_.substr(start, at_ - start)};
    }
    ++at_;
    return {TokenKind::kPunct, text_.substr(start, 1)};
  }

  std::string_view text_;
  size_t at_ = 0;
};

bool Is(const Token& token, std::string_view punct) {
  return token.kind == TokenKind::kPunct && token.text == punct;
}

// The index of the bracket that opens the group closed at `close` (')' or
// ']'), walking back; npos when there is none.
size_t OpeningOf(const std::vector<Token>& tokens, size_t close) {
  const std::string_view closing = tokens[close].text;
  const std::string_view opening = closing == ")" ? "(" : "[";
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (Is(tokens[i], closing)) ++depth;
    if (Is(tokens[i], opening) && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The name declared with the initialiser whose '=' is at `equals`: the word
// before the last [...] group, with qualifiers and attributes between it
// and the '=' passed over. Empty when the declaration is no array.
std::string_view ArrayNameBefore(const std::vector<Token>& tokens,
                                 size_t equals) {
  size_t i = equals;
  while (i-- > 0) {
    const Token& token = tokens[i];
    if (Is(token, "]")) break;
    if (Is(token, ")")) {
      const size_t open = OpeningOf(tokens, i);
      if (open == std::string_view::npos) return {};
      i = open;
      continue;
    }
    if (token.kind == TokenKind::kPunct) return {};  // ';', '{', '}', ...
  }
  if (i == static_cast<size_t>(-1)) return {};
  // Back over every [...] group: NAME[][8] declares an array as well.
  while (i != static_cast<size_t>(-1) && Is(tokens[i], "]")) {
    const size_t open = OpeningOf(tokens, i);
    if (open == std::string_view::npos || open == 0) return {};
    i = open - 1;
  }
  if (i == static_cast<size_t>(-1) || tokens[i].kind != TokenKind::kWord) {
    return {};
  }
  return tokens[i].text;
}

// Reads the list that opens at `open` ('{') into `array`; returns the index
// after its closing '}'.
size_t ReadList(const std::vector<Token>& tokens, size_t open,
                CodeArray& array) {
  int depth = 0;
  bool want_entry = true;
  size_t i = open;
  for (; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (Is(token, "{")) {
      if (++depth > 1 && array.problem.empty()) {
        array.problem = "it holds nested lists";
      }
      continue;
    }
    if (Is(token, "}")) {
      if (--depth == 0) return i + 1;
      continue;
    }
    if (depth > 1 || !array.problem.empty()) continue;
    if (want_entry && token.kind == TokenKind::kNumber) {
      const std::optional<uint64_t> value = NumberValue(token.text);
      if (!value) {
        array.problem = "'" + std::string(token.text) + "' is not a number";
      } else if (*value > 255) {
        array.problem = "entry " + std::to_string(array.bytes.size() + 1) +
                        " is " + std::string(token.text) +
                        ", more than a byte holds";
      } else {
        array.bytes.push_back(static_cast<uint8_t>(*value));
      }
      want_entry = false;
    } else if (!want_entry && Is(token, ",")) {
      want_entry = true;
    } else {
      array.problem = "entry " + std::to_string(array.bytes.size() + 1) +
                      " ('" + std::string(token.text) +
                      "') is not a byte value";
    }
  }
  if (array.problem.empty()) array.problem = "its list is never closed";
  return i;
}

}  // namespace

const CodeArray* CodeFile::Find(std::string_view name) const {
  for (const CodeArray& array : arrays) {
    if (array.name == name) return &array;
  }
  return nullptr;
}

std::optional<CodeFile> ReadCode(std::string_view text, std::string* error) {
  CodeFile file;
  std::vector<Token> tokens;
  Tokenizer tokenizer(text);
  const bool read = tokenizer.Run(
      tokens,
      [&](const std::vector<Token>& line) {
        if (line.size() == 3 && line[0].kind == TokenKind::kWord &&
            line[0].text == "define" && line[1].kind == TokenKind::kWord &&
            line[2].kind == TokenKind::kNumber) {
          if (const std::optional<uint64_t> value = NumberValue(line[2].text)) {
            file.defines[std::string(line[1].text)] = *value;
          }
        }
      },
      error);
  if (!read) return std::nullopt;

  for (size_t i = 0; i + 1 < tokens.size();) {
    if (!Is(tokens[i], "=") || !Is(tokens[i + 1], "{")) {
      ++i;
      continue;
    }
    CodeArray array;
    array.name = std::string(ArrayNameBefore(tokens, i));
    const size_t after = ReadList(tokens, i + 1, array);
    if (!array.name.empty()) file.arrays.push_back(std::move(array));
    i = after;
  }
  return file;
}

}  // namespace pixtrate

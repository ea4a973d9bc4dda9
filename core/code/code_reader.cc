// SPDX-License-Identifier: MIT
#include "core/code/code_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pixtrate {
namespace {

enum class TokenKind { kWord, kNumber, kPunct, kLiteral };

// A word or number longer than this is no name and no number anyone
// writes; only its start is kept, for messages.
constexpr size_t kLongestToken = 256;
// The tokens of a declaration kept for finding its name: far more than any
// declaration has between its start and its '='. Older ones are dropped.
constexpr size_t kContextTokens = 4096;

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

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSixteenBitType(std::string_view word) {
  return word == "short" || word == "uint16_t" || word == "int16_t";
}

// A word, or what begins with a digit but is no number: C forbids such
// names, yet the X bitmaps of the xbitmaps package (1x1, 2x2) use them and
// the tools that read X bitmaps take them.
bool IsName(TokenKind kind, std::string_view text) {
  return kind == TokenKind::kWord ||
         (kind == TokenKind::kNumber && !NumberValue(text));
}

}  // namespace

// The reader: a scanner that turns characters into tokens, in any pieces,
// and a parser that takes them one at a time. Neither looks back further
// than the declaration in hand, so the work is linear in the text.
class CodeReader::State {
 public:
  explicit State(uint64_t max_text) : max_text_(max_text) {}

  bool Feed(std::string_view piece, std::string* error) {
    if (total_ + piece.size() > max_text_) {
      *error = "it holds more than " + std::to_string(max_text_) +
               " bytes, more than the largest array of a picture of 2^28 "
               "pixels needs";
      return false;
    }
    // An empty piece may come with no data at all, which memchr must not
    // see.
    const void* nul =
        piece.empty() ? nullptr : std::memchr(piece.data(), 0, piece.size());
    if (nul != nullptr) {
      *error = "it is no C text: byte " +
               std::to_string(
                   total_ + static_cast<uint64_t>(
                                static_cast<const char*>(nul) - piece.data())) +
               " is a NUL";
      return false;
    }
    total_ += piece.size();
    Scan(piece);
    return true;
  }

  uint64_t tokens() const { return tokens_; }
  uint64_t looked_back() const { return looked_back_; }

  std::optional<CodeFile> Finish(std::string* error) {
    EndToken();
    if (mode_ == Mode::kBlockComment) {
      *error = "a comment (/*) is never closed";
      return std::nullopt;
    }
    if (in_directive_) EndDirective();
    if (in_string_) EndString();
    if (in_list_) {
      if (list_.problem.empty()) list_.problem = "its list is never closed";
      EndList();
    }
    return std::move(file_);
  }

 private:
  enum class Mode { kCode, kLineComment, kBlockComment, kLiteral, kToken };

  struct Token {
    TokenKind kind;
    std::string text;
    // For ')' and ']': the index of the bracket that opens it, or -1.
    int64_t opening = -1;
  };

  // --- Scanner.

  void Scan(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end) {
      switch (mode_) {
        case Mode::kToken: {
          const char* start = p;
          while (p < end &&
                 (IsWordChar(*p) ||
                  (*p == '\'' && token_kind_ == TokenKind::kNumber))) {
            ++p;
          }
          AddToToken(std::string_view(start, static_cast<size_t>(p - start)));
          if (p < end) EndToken();
          break;
        }
        case Mode::kLineComment: {
          const void* newline =
              std::memchr(p, '\n', static_cast<size_t>(end - p));
          if (newline == nullptr) return;
          p = static_cast<const char*>(newline);
          mode_ = Mode::kCode;  // the line end is the code's
          break;
        }
        case Mode::kBlockComment:
          for (; p < end; ++p) {
            if (star_ && *p == '/') {
              mode_ = Mode::kCode;
              ++p;
              break;
            }
            star_ = *p == '*';
          }
          break;
        case Mode::kLiteral:
          // A literal ends at its closing quote or, unclosed, at the line's
          // end, which belongs to the code.
          for (; p < end; ++p) {
            if (capture_ && literal_.size() <= kMaxStringBytes * 4 &&
                (escaped_ || (*p != quote_ && *p != '\n'))) {
              literal_ += *p;
            }
            if (escaped_) {
              escaped_ = false;
            } else if (*p == '\\') {
              escaped_ = true;
            } else if (*p == quote_ || *p == '\n') {
              if (*p == quote_) ++p;
              mode_ = Mode::kCode;
              Take(TokenKind::kLiteral, "\"");
              break;
            }
          }
          break;
        case Mode::kCode:
          p = ScanCode(p, end);
          break;
      }
    }
  }

  const char* ScanCode(const char* p, const char* end) {
    while (p < end) {
      const char c = *p;
      if (slash_) {
        // The character after a '/' tells a comment from a division.
        slash_ = false;
        if (c == '/') {
          mode_ = Mode::kLineComment;
          return p + 1;
        }
        if (c == '*') {
          mode_ = Mode::kBlockComment;
          star_ = false;
          return p + 1;
        }
        Take(TokenKind::kPunct, "/");
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++p;
        continue;
      }
      if (c == '\n') {
        ++p;
        if (backslash_) {
          backslash_ = false;  // a line continued: a directive goes on
          continue;
        }
        if (in_directive_) EndDirective();
        line_start_ = true;
        continue;
      }
      if (c == '\\') {
        backslash_ = true;
        ++p;
        continue;
      }
      backslash_ = false;
      if (c == '/') {
        slash_ = true;
        line_start_ = false;
        ++p;
        continue;
      }
      if (c == '#' && line_start_) {
        in_directive_ = true;
        directive_.clear();
        directive_tokens_ = 0;
        line_start_ = false;
        ++p;
        continue;
      }
      line_start_ = false;
      if (IsWordStart(c) || IsDigit(c)) {
        p = ScanWord(p, end);
        continue;
      }
      if (c == '"' || c == '\'') {
        StartLiteral(c);
        return p + 1;
      }
      Take(TokenKind::kPunct, std::string_view(p, 1));
      ++p;
    }
    return p;
  }

  // A word or a number from its first character; one that runs to the end
  // of the piece may go on in the next.
  const char* ScanWord(const char* p, const char* end) {
    token_kind_ = IsDigit(*p) ? TokenKind::kNumber : TokenKind::kWord;
    const char* start = p;
    while (p < end && (IsWordChar(*p) ||
                       (*p == '\'' && token_kind_ == TokenKind::kNumber))) {
      ++p;
    }
    const std::string_view text(start, static_cast<size_t>(p - start));
    if (p < end) {
      Take(token_kind_, text.substr(0, kLongestToken));
    } else {
      token_.clear();
      AddToToken(text);
      mode_ = Mode::kToken;
    }
    return p;
  }

  void StartLiteral(char quote) {
    quote_ = quote;
    escaped_ = false;
    // Only strings that initialise something are kept.
    capture_ =
        quote == '"' && (equals_ || in_string_) && !in_list_ && !in_directive_;
    literal_.clear();
    mode_ = Mode::kLiteral;
  }

  void AddToToken(std::string_view text) {
    const size_t room = kLongestToken - std::min(kLongestToken, token_.size());
    token_.append(text.substr(0, room));
  }

  // Ends a word or number that ran to the end of a piece.
  void EndToken() {
    if (slash_) {
      slash_ = false;
      Take(TokenKind::kPunct, "/");
    }
    if (mode_ != Mode::kToken) return;
    mode_ = Mode::kCode;
    Take(token_kind_, token_);
  }

  // --- Parser.

  void Take(TokenKind kind, std::string_view text) {
    ++tokens_;
    if (in_string_) {
      if (kind == TokenKind::kLiteral) {
        AppendLiteral();
        return;
      }
      EndString();
    }
    if (kind == TokenKind::kLiteral && capture_) {
      StartString();
      return;
    }
    if (in_directive_) {
      if (directive_tokens_++ < 4)
        directive_.push_back({kind, std::string(text)});
      return;
    }
    if (in_list_) {
      ListToken(kind, text);
      return;
    }
    if (kind == TokenKind::kPunct && text == "{" && equals_) {
      equals_ = false;
      StartList();
      return;
    }
    equals_ = kind == TokenKind::kPunct && text == "=";
    if (kind == TokenKind::kPunct &&
        (text == ";" || text == "{" || text == "}")) {
      ClearContext();
      return;
    }
    Push(kind, text);
  }

  void Push(TokenKind kind, std::string_view text) {
    if (context_.size() >= 2 * kContextTokens) {
      // Drop the older half; brackets opened there stay unmatched.
      context_.erase(context_.begin(), context_.begin() + kContextTokens);
      base_ += kContextTokens;
      size_t keep = 0;
      while (keep < open_.size() && open_[keep] < base_) ++keep;
      open_.erase(open_.begin(), open_.begin() + static_cast<ptrdiff_t>(keep));
    }
    const int64_t index = base_ + static_cast<int64_t>(context_.size());
    Token& token = context_.emplace_back(Token{kind, std::string(text)});
    if (kind != TokenKind::kPunct) return;
    if (text == "(" || text == "[") {
      open_.push_back(index);
    } else if ((text == ")" || text == "]") && !open_.empty()) {
      const Token& opener = At(open_.back());
      if (opener.text[0] == (text == ")" ? '(' : '[')) {
        token.opening = open_.back();
        open_.pop_back();
      }
    }
  }

  const Token& At(int64_t index) const {
    return context_[static_cast<size_t>(index - base_)];
  }

  void ClearContext() {
    base_ += static_cast<int64_t>(context_.size());
    context_.clear();
    open_.clear();
  }

  // The name declared with the initialiser whose '=' ends the context: the
  // word before the last [...] group, with qualifiers and attributes
  // between it and the '=' passed over. Empty when the declaration is no
  // array. Also notes a 16-bit element type before the name.
  std::string NameBeforeEquals(bool* sixteen_bit_type) const {
    int64_t i = base_ + static_cast<int64_t>(context_.size()) - 2;
    for (; i >= base_; --i) {
      ++looked_back_;
      const Token& token = At(i);
      if (token.kind != TokenKind::kPunct) continue;
      if (token.text == "]") break;
      if (token.text != ")" || token.opening < base_) return {};
      i = token.opening;
    }
    // Back over every [...] group: NAME[][8] declares an array as well.
    while (i >= base_ && At(i).kind == TokenKind::kPunct && At(i).text == "]") {
      ++looked_back_;
      if (At(i).opening < base_) return {};
      i = At(i).opening - 1;
    }
    if (i < base_ || !IsName(At(i).kind, At(i).text)) return {};
    for (int64_t j = base_; j < i; ++j) {
      ++looked_back_;
      if (At(j).kind == TokenKind::kWord && IsSixteenBitType(At(j).text)) {
        *sixteen_bit_type = true;
      }
    }
    return At(i).text;
  }

  // The words of the declaration before its '=', the last few.
  std::vector<std::string> DeclarationWords() const {
    constexpr size_t kMostWords = 16;
    std::vector<std::string> words;
    for (const Token& token : context_) {
      if (token.kind != TokenKind::kWord) continue;
      if (words.size() == kMostWords) words.erase(words.begin());
      words.push_back(token.text);
    }
    return words;
  }

  void StartList() {
    list_ = FoundArray();
    bool sixteen_bit_type = false;
    list_.name = NameBeforeEquals(&sixteen_bit_type);
    shape_ = FoundList();
    shape_.name = list_.name;
    shape_.declaration = DeclarationWords();
    if (sixteen_bit_type) list_.type_bits = list_.entry_bits = 16;
    in_list_ = true;
    depth_ = 1;
    want_entry_ = true;
  }

  void ListToken(TokenKind kind, std::string_view text) {
    const bool plain = list_.problem.empty();
    ReadListToken(kind, text);
    if (plain && !list_.problem.empty()) StartShape();
    if (shaped_) KeepListToken(text);
  }

  void ReadListToken(TokenKind kind, std::string_view text) {
    if (kind == TokenKind::kPunct && text == "{") {
      if (++depth_ > 1 && list_.problem.empty()) {
        list_.problem = "it holds nested lists";
      }
      return;
    }
    if (kind == TokenKind::kPunct && text == "}") {
      if (--depth_ == 0) EndList();
      return;
    }
    if (depth_ > 1 || !list_.problem.empty()) return;
    const auto entry = [&] { return std::to_string(entries_ + 1); };
    if (want_entry_ && kind == TokenKind::kNumber) {
      const std::optional<uint64_t> value = NumberValue(text);
      if (!value) {
        // Appended: GCC 12 warns falsely (-Wrestrict) about "'" + text.
        std::string problem = "'";
        problem.append(text).append("' is not a number");
        list_.problem = std::move(problem);
      } else if (*value > 0xFFFF) {
        list_.problem = "entry " + entry() + " is " + std::string(text) +
                        ", more than 16 bits";
      } else if (entries_ >= kMaxArrayBytes) {
        list_.problem = "it holds more than " + std::to_string(kMaxArrayBytes) +
                        " entries, more than any picture's array";
      } else {
        if (*value > 0xFF) list_.entry_bits = 16;
        // An unnamed list is checked but not kept.
        if (!list_.name.empty()) {
          list_.entries.push_back(static_cast<uint16_t>(*value));
        }
        ++entries_;
      }
      want_entry_ = false;
    } else if (!want_entry_ && kind == TokenKind::kPunct && text == ",") {
      want_entry_ = true;
    } else {
      list_.problem =
          "entry " + entry() + " ('" + std::string(text) + "') is not a number";
    }
  }

  // A list turns out to be of another shape: it is kept as its tokens from
  // here on, the entries read so far (the kept ones) written again before
  // them. A plain list is never held twice.
  void StartShape() {
    if (list_.name.empty() && entries_ > 0) return;
    shaped_ = true;
    for (size_t i = 0; i < list_.entries.size(); ++i) {
      if (i > 0) KeepListToken(",");
      KeepListToken(std::to_string(list_.entries[i]));
    }
    if (want_entry_ && !list_.entries.empty()) KeepListToken(",");
  }

  // Keeps a token of the list in hand as long as the file's lists stay
  // within kMaxKeptTokens; a list that passes it is not kept.
  void KeepListToken(std::string_view text) {
    if (!shaped_) return;
    if (kept_tokens_ >= kMaxKeptTokens) {
      shaped_ = false;
      shape_ = FoundList();
      return;
    }
    ++kept_tokens_;
    shape_.tokens.emplace_back(text);
  }

  void EndList() {
    in_list_ = false;
    entries_ = 0;
    if (shaped_) file_.lists.push_back(std::move(shape_));
    shape_ = FoundList();
    shaped_ = false;
    if (!list_.name.empty()) file_.arrays.push_back(std::move(list_));
    list_ = FoundArray();
    ClearContext();
  }

  void StartString() {
    bool sixteen_bit_type = false;
    string_ = FoundString();
    string_.name = NameBeforeEquals(&sixteen_bit_type);
    in_string_ = true;
    equals_ = false;
    AppendLiteral();
  }

  // The literal's characters with its escapes read, as C reads them.
  void AppendLiteral() {
    std::vector<uint8_t>& bytes = string_.bytes;
    for (size_t i = 0; i < literal_.size(); ++i) {
      if (bytes.size() >= kMaxStringBytes) {
        string_.name.clear();  // too long for any font: not kept
        break;
      }
      char c = literal_[i];
      if (c != '\\' || i + 1 >= literal_.size()) {
        bytes.push_back(static_cast<uint8_t>(c));
        continue;
      }
      c = literal_[++i];
      if (c >= '0' && c <= '7') {
        unsigned value = 0;
        for (int n = 0; n < 3 && i < literal_.size() && literal_[i] >= '0' &&
                        literal_[i] <= '7';
             ++n, ++i) {
          value = value * 8 + static_cast<unsigned>(literal_[i] - '0');
        }
        --i;
        bytes.push_back(static_cast<uint8_t>(value));
      } else if (c == 'x') {
        unsigned value = 0;
        while (i + 1 < literal_.size() && HexDigit(literal_[i + 1]) >= 0) {
          value = value * 16 + static_cast<unsigned>(HexDigit(literal_[++i]));
        }
        bytes.push_back(static_cast<uint8_t>(value));
      } else if (c == '\n') {
        continue;  // a line continued
      } else {
        constexpr std::string_view kNamed = "abfnrtv";
        constexpr char kValues[] = "\a\b\f\n\r\t\v";
        const size_t named = kNamed.find(c);
        bytes.push_back(static_cast<uint8_t>(
            named == std::string_view::npos ? c : kValues[named]));
      }
    }
    literal_.clear();
  }

  void EndString() {
    in_string_ = false;
    if (!string_.name.empty()) {
      string_.bytes.push_back(0);
      file_.strings.push_back(std::move(string_));
    }
    string_ = FoundString();
  }

  void EndDirective() {
    in_directive_ = false;
    if (directive_tokens_ == 3 && directive_[0].kind == TokenKind::kWord &&
        directive_[0].text == "define" &&
        IsName(directive_[1].kind, directive_[1].text) &&
        directive_[2].kind == TokenKind::kNumber) {
      if (const std::optional<uint64_t> value =
              NumberValue(directive_[2].text)) {
        file_.defines[directive_[1].text] = *value;
      }
    }
  }

  CodeFile file_;
  const uint64_t max_text_;
  uint64_t total_ = 0;
  uint64_t tokens_ = 0;
  mutable uint64_t looked_back_ = 0;

  // Scanner state, carried from one piece to the next.
  Mode mode_ = Mode::kCode;
  TokenKind token_kind_ = TokenKind::kWord;
  std::string token_;  // a word or number that began in an earlier piece
  char quote_ = '"';
  bool escaped_ = false;
  bool star_ = false;   // the last character of a block comment was '*'
  bool slash_ = false;  // a '/' waits for the next character
  bool backslash_ = false;
  bool line_start_ = true;
  bool capture_ = false;  // the literal in hand initialises something
  std::string literal_;   // its characters, escapes not yet read

  // Parser state: the directive in hand, the declaration in hand (its
  // tokens since the last ';', '{' or '}', and the brackets still open in
  // it), and the list being read.
  bool in_directive_ = false;
  std::vector<Token> directive_;
  int directive_tokens_ = 0;
  std::vector<Token> context_;
  int64_t base_ = 0;  // the index of context_[0] in the text's tokens
  std::vector<int64_t> open_;
  bool equals_ = false;
  bool in_list_ = false;
  FoundArray list_;
  uint64_t entries_ = 0;
  int depth_ = 0;
  bool want_entry_ = true;
  // The list in hand as its tokens, and the tokens the file's lists keep.
  FoundList shape_;
  bool shaped_ = false;
  size_t kept_tokens_ = 0;
  bool in_string_ = false;
  FoundString string_;
};

CodeReader::CodeReader(uint64_t max_text)
    : state_(std::make_unique<State>(max_text)) {}
CodeReader::~CodeReader() = default;
CodeReader::CodeReader(CodeReader&&) noexcept = default;
CodeReader& CodeReader::operator=(CodeReader&&) noexcept = default;

bool CodeReader::Feed(std::string_view piece, std::string* error) {
  return state_->Feed(piece, error);
}

std::optional<CodeFile> CodeReader::Finish(std::string* error) {
  return state_->Finish(error);
}

uint64_t CodeReader::Tokens() const { return state_->tokens(); }
uint64_t CodeReader::TokensLookedBack() const { return state_->looked_back(); }

const FoundArray* CodeFile::Find(std::string_view name) const {
  for (const FoundArray& array : arrays) {
    if (array.name == name) return &array;
  }
  return nullptr;
}

std::optional<uint64_t> CNumberValue(std::string_view text) {
  return NumberValue(text);
}

std::optional<CodeFile> ReadCode(std::string_view text, std::string* error) {
  CodeReader reader;
  if (!reader.Feed(text, error)) return std::nullopt;
  return reader.Finish(error);
}

std::optional<CodeFile> ReadCodeFile(const std::string& path,
                                     std::string* error, std::string* leading,
                                     size_t leading_size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  CodeReader reader;
  std::vector<char> buffer(size_t{1} << 16);
  bool fed = true;
  size_t got;
  while (fed && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    const std::string_view piece(buffer.data(), got);
    if (leading != nullptr && leading->size() < leading_size) {
      leading->append(piece.substr(0, leading_size - leading->size()));
    }
    fed = reader.Feed(piece, error);
  }
  const int read_error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (!fed) return std::nullopt;
  if (read_error != 0) {
    *error = std::strerror(read_error);
    return std::nullopt;
  }
  return reader.Finish(error);
}

}  // namespace pixtrate

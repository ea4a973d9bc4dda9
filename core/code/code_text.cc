// SPDX-License-Identifier: MIT
#include "core/code/code_text.h"

#include <array>

#include "core/base/memory_block.h"

namespace pixtrate {
namespace {

constexpr int kEntriesPerLine = 11;
constexpr size_t kPiece = size_t{64} << 10;

// Two upper-case hexadecimal digits for every byte.
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs() {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int i = 0; i < 256; ++i) pairs[i] = {kHex[i >> 4], kHex[i & 15]};
  return pairs;
}
constexpr auto kHexPairs = MakeHexPairs();

// Writes `count` entries of the bytes starting at `bytes` into `line` and
// returns the characters written: " 0xNN," or, for 16-bit entries read
// little-endian, " 0xNNNN,".
size_t WriteEntries(const uint8_t* bytes, size_t count, int entry_bits,
                    char* line) {
  char* out = line;
  for (size_t i = 0; i < count; ++i) {
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    if (entry_bits == 16) {
      out[0] = kHexPairs[bytes[1]][0];
      out[1] = kHexPairs[bytes[1]][1];
      out += 2;
    }
    out[0] = kHexPairs[bytes[0]][0];
    out[1] = kHexPairs[bytes[0]][1];
    out[2] = ',';
    out += 3;
    bytes += entry_bits / 8;
  }
  return static_cast<size_t>(out - line);
}

}  // namespace

CodeTextWriter::CodeTextWriter(TextSink sink) : sink_(std::move(sink)) {
  if (sink_) text_.reserve(kPiece + 1024);
}

void CodeTextWriter::Put(std::string_view text) {
  text_ += text;
  Flush(false);
}

void CodeTextWriter::SizeDefines(std::string_view name, int width, int height) {
  std::string lines;
  lines.append("#define ").append(name).append("_width ");
  lines.append(std::to_string(width)).append("\r\n#define ").append(name);
  lines.append("_height ").append(std::to_string(height)).append("\r\n");
  Put(lines);
}

void CodeTextWriter::Array(std::string_view declaration, std::string_view name,
                           std::span<const uint8_t> bytes, int entry_bits,
                           size_t size_entries, std::string_view attribute) {
  const size_t entry_bytes = static_cast<size_t>(entry_bits / 8);
  const size_t entries = bytes.size() / entry_bytes;
  std::string first(declaration);
  first.append(" ").append(name).append("[]").append(attribute);
  first += " = {\r\n";
  if (!sink_) {
    // Kept whole: room for exactly this array's text at once, so that
    // megabytes of it are neither copied again nor faulted in twice as
    // the text grows.
    const size_t width = entry_bits == 16 ? 8 : 6;
    const size_t data = entries - std::min(entries, size_entries);
    const size_t lines = (data + kEntriesPerLine - 1) / kEntriesPerLine;
    text_.reserve(text_.size() + first.size() +
                  (size_entries > 0 ? size_entries * width + 2 : 0) +
                  data * width + 2 * lines + 6);
    BringInPages(text_.data() + text_.size(), text_.capacity() - text_.size());
  }
  text_ += first;
  // A line of entries and its line end.
  char line[kEntriesPerLine * 8 + 2];
  size_t done = 0;
  if (size_entries > 0) {
    const size_t n = WriteEntries(bytes.data(), size_entries, entry_bits, line);
    text_.append(line, n).append("\r\n");
    done = size_entries;
  }
  while (done < entries) {
    const size_t count = std::min<size_t>(kEntriesPerLine, entries - done);
    size_t n = WriteEntries(bytes.data() + done * entry_bytes, count,
                            entry_bits, line);
    done += count;
    // The last entry loses its comma and its line goes straight on to the
    // closing brace's line.
    if (done == entries) {
      --n;
    } else {
      line[n++] = '\r';
      line[n++] = '\n';
    }
    text_.append(line, n);
    Flush(false);
  }
  text_ += "\r\n};\r\n";
  Flush(false);
}

void CodeTextWriter::AddressTable(std::string_view declaration, Storage storage,
                                  std::string_view name,
                                  const std::vector<std::string>& arrays) {
  // PROGMEM after the brackets: before the name it would bind to the
  // pointed-to type in some compilers' reading.
  std::string text(declaration);
  text.append(" ").append(name).append("[]");
  if (storage == Storage::kProgmem) text += " PROGMEM";
  text += " = {\r\n";
  for (size_t i = 0; i < arrays.size(); ++i) {
    text.append(" ").append(arrays[i]);
    text += i + 1 < arrays.size() ? ",\r\n" : "\r\n";
  }
  text += "};\r\n";
  Put(text);
}

void CodeTextWriter::Numbers(std::string_view declaration,
                             std::string_view name,
                             const std::vector<unsigned>& values) {
  std::string text(declaration);
  text.append(" ").append(name).append("[] = {\r\n");
  for (size_t i = 0; i < values.size(); ++i) {
    text.append(" ").append(std::to_string(values[i]));
    if (i + 1 < values.size()) {
      text += (i + 1) % kEntriesPerLine == 0 ? ",\r\n" : ",";
    }
  }
  text += "\r\n};\r\n";
  Put(text);
}

void CodeTextWriter::Flush(bool always) {
  if (!sink_ || (!always && text_.size() < kPiece)) return;
  ok_ = ok_ && sink_(text_);
  text_.clear();
}

bool CodeTextWriter::Finish() {
  if (sink_ && !text_.empty()) Flush(true);
  return ok_;
}

std::string Declaration(Storage storage, int entry_bits) {
  // Both storages keep `const`: avr-gcc refuses to put a non-const variable
  // into program memory.
  std::string text =
      entry_bits == 16 ? "static const uint16_t" : "static const uint8_t";
  if (storage == Storage::kProgmem) text += " PROGMEM";
  return text;
}

std::string HeaderStart(std::string_view guard, Storage storage) {
  std::string text;
  text.append("#ifndef ").append(guard).append("\r\n#define ").append(guard);
  text.append("\r\n\r\n#include <stdint.h>\r\n");
  if (storage == Storage::kProgmem) text += "#include <avr/pgmspace.h>\r\n";
  return text + "\r\n";
}

std::string HeaderEnd(std::string_view guard) {
  std::string text = "#endif /* ";
  return text.append(guard).append(" */\r\n");
}

}  // namespace pixtrate

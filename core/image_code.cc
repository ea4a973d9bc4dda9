// SPDX-License-Identifier: MIT
#include "core/image_code.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/bit_layouts.h"
#include "core/pixel_decision.h"

namespace pixtrate {
namespace {

constexpr int kEntriesPerLine = 11;
constexpr size_t kEntrySize = 6;  // " 0xNN,"

// The decider's integer rule at the default threshold (light when
// s > 3 * 128) is the rule of IsLight for every channel sum, so that the
// default text stays what it always was.
constexpr bool DefaultThresholdIsIsLight() {
  for (int sum = 0; sum <= 765; ++sum) {
    if (IsLight(sum) != (sum > 3 * kDefaultThreshold)) return false;
  }
  return true;
}
static_assert(DefaultThresholdIsIsLight());

// Writes through a pointer into a text sized up front, so the hot loop does
// no capacity checks.
class EntryWriter {
 public:
  explicit EntryWriter(char* out) : out_(out) {}

  void Entry(unsigned value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_[0] = ' ';
    out_[1] = '0';
    out_[2] = 'x';
    out_[3] = kHex[(value >> 4) & 0xF];
    out_[4] = kHex[value & 0xF];
    out_[5] = ',';
    out_ += kEntrySize;
  }
  void LineEnd() {
    out_[0] = '\r';
    out_[1] = '\n';
    out_ += 2;
  }
  char* position() const { return out_; }
  void Rewind(char* to) { out_ = to; }

 private:
  char* out_;
};

// Writes the data entries, eleven to a line.
class DataWriter {
 public:
  explicit DataWriter(EntryWriter& out) : out_(out) {}

  void Add(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      out_.Entry(bytes[i]);
      if (++line_count_ == kEntriesPerLine) {
        out_.LineEnd();
        line_count_ = 0;
      }
    }
  }
  // Entries written on the current text line.
  int line_count() const { return line_count_; }

 private:
  EntryWriter& out_;
  int line_count_ = 0;
};

// What comes before the data entries: the size defines of the layouts
// without a size in the array, line 1, and the size entries of the layouts
// with one, each line with its CR LF. Both storages keep `const`: avr-gcc
// refuses to put a non-const variable into program memory.
std::string CodePrefix(const OutputOptions& options, int width, int height) {
  std::string prefix;
  const std::vector<uint8_t> size = SizeHeader(options.layout, width, height);
  if (size.empty()) {
    prefix += "#define " + options.name + "_width " + std::to_string(width) +
              "\r\n#define " + options.name + "_height " +
              std::to_string(height) + "\r\n";
  }
  prefix += options.storage == Storage::kProgmem
                ? "static const uint8_t PROGMEM "
                : "static const uint8_t ";
  prefix += options.name + "[] = {\r\n";
  if (!size.empty()) {
    std::string line(size.size() * kEntrySize, '\0');
    EntryWriter out(line.data());
    for (uint8_t byte : size) out.Entry(byte);
    prefix += line + "\r\n";
  }
  return prefix;
}

// The most text one row can add: a page of `width` bytes at worst, with a
// line end after every eleven entries.
size_t RowTextBound(int width) {
  return (static_cast<size_t>(width) + 16) * (kEntrySize + 2);
}

// Writes the whole code text through `out`, starting at `begin`, and returns
// where it ends. Each row of `source` is decided and written repainted into
// the same row of `target` (which may be `source`). After every row but the
// last, `between_rows(out)` may pass the text so far on and rewind `out`;
// the last entry is always written after that, in the last row or by
// Finish, so the trimming at the end only touches text still in hand.
template <typename BetweenRows>
char* WriteCodeText(const PixelAccess& source, const PixelAccess& target,
                    const OutputOptions& options, std::string_view prefix,
                    char* begin, const RowHook& row_hook,
                    BetweenRows between_rows) {
  const int width = source.width();
  const int height = source.height();
  prefix.copy(begin, prefix.size());
  EntryWriter out(begin + prefix.size());
  DataWriter data(out);

  DarkDecider decider(options, width, source.BytesPerPixel());
  BitPacker packer(options.layout, width, height);
  // Zero beyond the row's end, as the packer wants it.
  std::vector<uint8_t> dark(BitPacker::FlagRoom(width), 0);
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(width) + 8);
  for (int y = 0; y < height; ++y) {
    decider.DecideRow(source.PixelAddress(0, y), target.PixelAddress(0, y),
                      dark.data());
    bytes.clear();
    packer.AddRow(dark.data(), bytes);
    data.Add(bytes.data(), bytes.size());
    if (row_hook) row_hook(y, height);
    if (y + 1 < height) between_rows(out);
  }
  bytes.clear();
  packer.Finish(bytes);
  data.Add(bytes.data(), bytes.size());

  // The last entry loses its comma; when it ended a full line, the line
  // break written after it goes too, so that exactly one CR LF precedes "};".
  char* end = out.position();
  if (data.line_count() == 0) end -= 2;
  --end;
  const char kClosing[] = "\r\n};\r\n";
  for (char c : std::string_view(kClosing, sizeof kClosing - 1)) *end++ = c;
  return end;
}

std::string CodeText(const PixelAccess& source, const PixelAccess& target,
                     const OutputOptions& options, const RowHook& row_hook) {
  const int width = source.width();
  const int height = source.height();
  const std::string prefix = CodePrefix(options, width, height);
  const uint64_t data_bytes = BitmapLength(options.layout, width, height);
  const uint64_t data_lines =
      (data_bytes + kEntriesPerLine - 1) / kEntriesPerLine;
  // The data lines as written before the end is trimmed, then "};".
  std::string text(prefix.size() + data_bytes * kEntrySize + data_lines * 2 + 6,
                   '\0');
  char* end = WriteCodeText(source, target, options, prefix, text.data(),
                            row_hook, [](EntryWriter&) {});
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

bool Convertible(const RasterImage* image, const OutputOptions& options) {
  return image != nullptr &&
         LayoutSizeProblem(options.layout, image->width, image->height).empty();
}

}  // namespace

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook) {
  return GenerateImageCode(table, id, OutputOptions(), row_hook);
}

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const OutputOptions& options,
                              const RowHook& row_hook) {
  if (!Convertible(table.Find(id), options)) return {};
  const PixelAccess access = table.OpenPixelAccess(id);
  return CodeText(access, access, options, row_hook);
}

std::string GenerateImageCodeFrom(ImageTable& table, ImageId source,
                                  ImageId target, const OutputOptions& options,
                                  const RowHook& row_hook) {
  const RasterImage* from = table.Find(source);
  if (!Convertible(from, options)) return {};
  if (target == source) {
    return GenerateImageCode(table, source, options, row_hook);
  }
  RasterImage* to = table.Find(target);
  if (to == nullptr || to->width != from->width || to->height != from->height ||
      to->depth != from->depth) {
    if (target < 0 || table.DuplicateImage(source, target) == NoImage) {
      return {};
    }
    return GenerateImageCode(table, target, options, row_hook);
  }
  to->source_depth = from->source_depth;
  return CodeText(table.OpenPixelAccess(source), table.OpenPixelAccess(target),
                  options, row_hook);
}

bool WriteImageCode(ImageTable& table, ImageId id, const TextSink& sink) {
  return WriteImageCode(table, id, OutputOptions(), sink);
}

bool WriteImageCode(ImageTable& table, ImageId id, const OutputOptions& options,
                    const TextSink& sink) {
  if (!Convertible(table.Find(id), options)) return false;
  const PixelAccess access = table.OpenPixelAccess(id);
  const std::string prefix =
      CodePrefix(options, access.width(), access.height());
  constexpr size_t kPiece = size_t{64} << 10;
  // Room for a full piece, the row that passes it, the prefix and the end.
  std::string buffer(kPiece + RowTextBound(access.width()) + prefix.size() + 16,
                     '\0');
  char* const begin = buffer.data();
  bool ok = true;
  char* end = WriteCodeText(
      access, access, options, prefix, begin, nullptr, [&](EntryWriter& out) {
        const size_t held = static_cast<size_t>(out.position() - begin);
        if (held < kPiece) return;
        ok = ok && sink(std::string_view(begin, held));
        out.Rewind(begin);
      });
  return ok && sink(std::string_view(begin, static_cast<size_t>(end - begin)));
}

}  // namespace pixtrate

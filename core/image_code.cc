#include "core/image_code.h"

#include <array>
#include <cstdint>

namespace pixtrate {
namespace {

constexpr int kEntriesPerLine = 11;
constexpr size_t kEntrySize = 6;  // " 0xNN,"

// The byte every channel of a pixel becomes, by its channel sum: 0xFF for a
// light pixel (white), 0 for a dark one (black).
constexpr std::array<uint8_t, 766> MakeShadeTable() {
  std::array<uint8_t, 766> table{};
  for (int sum = 0; sum < 766; ++sum) table[sum] = IsLight(sum) ? 0xFF : 0;
  return table;
}
constexpr std::array<uint8_t, 766> kShade = MakeShadeTable();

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

// Packs the dark/light bits of the pixels in reading order, eight to a byte
// with the first in bit 0, and writes each finished byte as an entry.
class BitPacker {
 public:
  explicit BitPacker(EntryWriter& out) : out_(out) {}

  void Add(unsigned dark) {
    accumulator_ |= dark << bit_;
    if (++bit_ == 8) Flush();
  }
  // Writes an incomplete last byte; its high bits stay 0.
  void Finish() {
    if (bit_ != 0) Flush();
  }
  // Entries written on the current text line.
  int line_count() const { return line_count_; }

 private:
  void Flush() {
    out_.Entry(accumulator_);
    if (++line_count_ == kEntriesPerLine) {
      out_.LineEnd();
      line_count_ = 0;
    }
    accumulator_ = 0;
    bit_ = 0;
  }

  EntryWriter& out_;
  unsigned accumulator_ = 0;
  unsigned bit_ = 0;
  int line_count_ = 0;
};

// Thresholds one row in place and packs its bits. The pixel size is a
// constant here so the loop compiles to plain byte moves.
template <int kBytesPerPixel>
void ConvertRow(uint8_t* pixel, int width, BitPacker& packer) {
  for (int x = 0; x < width; ++x, pixel += kBytesPerPixel) {
    const uint8_t shade = kShade[pixel[0] + pixel[1] + pixel[2]];
    pixel[0] = pixel[1] = pixel[2] = shade;  // an alpha byte stays
    packer.Add(shade == 0 ? 1u : 0u);
  }
}

// The most text one row of `width` pixels can add: its complete bytes, one
// byte begun in an earlier row, and a line end for every entry at worst.
size_t RowTextBound(int width) {
  const size_t entries = static_cast<size_t>(width) / 8 + 2;
  return entries * (kEntrySize + 2);
}

// Writes the whole code text through `out`, starting at `begin`, and returns
// where it ends. After every row but the last, `between_rows(out)` may pass
// the text so far on and rewind `out`; the last entry is always written
// after that, in the last row or by Finish, so the trimming at the end only
// touches text still in hand.
template <typename BetweenRows>
char* WriteCodeText(PixelAccess& access, char* begin, const RowHook& row_hook,
                    BetweenRows between_rows) {
  const int width = access.width();
  const int height = access.height();
  kCodeFirstLine.copy(begin, kCodeFirstLine.size());
  EntryWriter out(begin + kCodeFirstLine.size());
  out.LineEnd();
  out.Entry(width & 0xFF);
  out.Entry((width >> 8) & 0xFF);
  out.Entry(height & 0xFF);
  out.Entry((height >> 8) & 0xFF);
  out.LineEnd();

  BitPacker packer(out);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = access.PixelAddress(0, y);
    if (access.BytesPerPixel() == 4) {
      ConvertRow<4>(row, width, packer);
    } else {
      ConvertRow<3>(row, width, packer);
    }
    if (row_hook) row_hook(y, height);
    if (y + 1 < height) between_rows(out);
  }
  packer.Finish();

  // The last entry loses its comma; when it ended a full line, the line
  // break written after it goes too, so that exactly one CR LF precedes "};".
  char* end = out.position();
  if (packer.line_count() == 0) end -= 2;
  --end;
  const char kClosing[] = "\r\n};\r\n";
  for (char c : std::string_view(kClosing, sizeof kClosing - 1)) *end++ = c;
  return end;
}

}  // namespace

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook) {
  PixelAccess access = table.OpenPixelAccess(id);
  if (!access.IsOpen()) return {};
  const uint64_t pixel_count =
      static_cast<uint64_t>(access.width()) * access.height();
  const uint64_t data_bytes = (pixel_count + 7) / 8;
  const uint64_t data_lines =
      (data_bytes + kEntriesPerLine - 1) / kEntriesPerLine;
  // Line 1, the header line, the data lines and "};", each with CR LF; the
  // data lines as written before the end is trimmed.
  std::string text(kCodeFirstLine.size() + 2 + 4 * kEntrySize + 2 +
                       data_bytes * kEntrySize + data_lines * 2 + 4,
                   '\0');
  char* end = WriteCodeText(access, text.data(), row_hook, [](EntryWriter&) {});
  access.ClosePixelAccess();
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

bool WriteImageCode(ImageTable& table, ImageId id, const TextSink& sink) {
  PixelAccess access = table.OpenPixelAccess(id);
  if (!access.IsOpen()) return false;
  constexpr size_t kPiece = size_t{64} << 10;
  // Room for a full piece, the row that passes it, the header and the end.
  std::string buffer(kPiece + RowTextBound(access.width()) + 256, '\0');
  char* const begin = buffer.data();
  bool ok = true;
  char* end = WriteCodeText(access, begin, nullptr, [&](EntryWriter& out) {
    const size_t held = static_cast<size_t>(out.position() - begin);
    if (held < kPiece) return;
    ok = ok && sink(std::string_view(begin, held));
    out.Rewind(begin);
  });
  access.ClosePixelAccess();
  return ok && sink(std::string_view(begin, static_cast<size_t>(end - begin)));
}

}  // namespace pixtrate

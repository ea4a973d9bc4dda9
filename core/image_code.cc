#include "core/image_code.h"

#include <array>
#include <cstdint>

namespace pixtrate {
namespace {

constexpr int kEntriesPerLine = 11;
constexpr size_t kEntrySize = 6;  // " 0xNN,"

constexpr std::array<bool, 766> MakeLightTable() {
  std::array<bool, 766> table{};
  for (int sum = 0; sum < 766; ++sum) table[sum] = IsLight(sum);
  return table;
}
constexpr std::array<bool, 766> kLight = MakeLightTable();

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

 private:
  char* out_;
};

}  // namespace

std::string GenerateImageCode(ImageTable& table, ImageId id,
                              const RowHook& row_hook) {
  PixelAccess access = table.OpenPixelAccess(id);
  if (!access.IsOpen()) return {};
  const int width = access.width();
  const int height = access.height();

  const uint64_t pixel_count = static_cast<uint64_t>(width) * height;
  const uint64_t data_bytes = (pixel_count + 7) / 8;
  const uint64_t data_lines = (data_bytes + kEntriesPerLine - 1) / kEntriesPerLine;
  // Line 1, the header line, the data lines and "};", each with CR LF; the
  // data lines as written before the end is trimmed.
  std::string text(kCodeFirstLine.size() + 2 + 4 * kEntrySize + 2 +
                       data_bytes * kEntrySize + data_lines * 2 + 4,
                   '\0');
  kCodeFirstLine.copy(text.data(), kCodeFirstLine.size());
  EntryWriter out(text.data() + kCodeFirstLine.size());
  out.LineEnd();
  out.Entry(width & 0xFF);
  out.Entry((width >> 8) & 0xFF);
  out.Entry(height & 0xFF);
  out.Entry((height >> 8) & 0xFF);
  out.LineEnd();

  unsigned accumulator = 0;
  unsigned bit = 0;  // (x + width * y) mod 8, kept as a running count
  int line_count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const ColorValue c = access.ReadPixel(x, y);
      // Branch-free: photographs make the light/dark choice unpredictable.
      const unsigned dark = kLight[RedOf(c) + GreenOf(c) + BlueOf(c)] ? 0 : 1;
      access.WritePixel(x, y, kWhite * (1 - dark));
      accumulator |= dark << bit;
      if (bit == 7) {
        out.Entry(accumulator);
        if (++line_count == kEntriesPerLine) {
          out.LineEnd();
          line_count = 0;
        }
        accumulator = 0;
        bit = 0;
      } else {
        ++bit;
      }
    }
    if (row_hook) row_hook(y, height);
  }
  if (bit != 0) {  // the last byte is incomplete: its high bits stay 0
    out.Entry(accumulator);
    ++line_count;
  }
  access.ClosePixelAccess();

  // The last entry loses its comma; when it ended a full line, the line
  // break written after it goes too, so that exactly one CR LF precedes "};".
  char* end = out.position();
  if (line_count == 0) end -= 2;
  --end;
  const char kClosing[] = "\r\n};\r\n";
  for (char c : std::string_view(kClosing, sizeof kClosing - 1)) *end++ = c;
  text.resize(static_cast<size_t>(end - text.data()));
  return text;
}

}  // namespace pixtrate

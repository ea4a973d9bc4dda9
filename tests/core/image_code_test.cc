// SPDX-License-Identifier: MIT
// The code text generator. Run: ctest -R ImageCode
#include "core/code/image_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pixtrate {
namespace {

// The opening line that the default name and storage give. The expected texts of the byte-for-byte
// suite are built on it, line ends of \r\n included, so a change to either default shows up in
// each of those cases.
const std::string kLine1 = "static const uint8_t PROGMEM imageData[] = {\r\n";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Fills slot 0 with a picture: colour_of(x, y) for every pixel.
template <typename F>
void Paint(ImageTable& table, int w, int h, int depth, F colour_of) {
  // A fatal assertion in a helper leaves only the helper, not the calling test. When the image
  // cannot be made, the caller goes on with slot 0 empty, so the first failure reported is the one
  // to read.
  ASSERT_TRUE(table.CreateBlankImage(0, w, h, depth));
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) access.WritePixel(x, y, colour_of(x, y));
}

struct TextCase {
  const char* name;
  int width, height;
  ColorValue (*colour)(int x, int y);
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

ColorValue AllBlack(int, int) { return kBlack; }
ColorValue AllWhite(int, int) { return kWhite; }
// Black where x + y is even. On 3 x 3 the reading-order index p = x + 3y has the same parity, so
// bits 0, 2, 4, 6 and 8 are set: 0x55 for the first byte, then 0x01 for the ninth pixel.
ColorValue Checker(int x, int y) { return (x + y) % 2 == 0 ? kBlack : kWhite; }

class CodeTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CodeTextTest, ComesOutByteForByte) {
  const TextCase& c = GetParam();
  ImageTable table;
  Paint(table, c.width, c.height, 24, c.colour);
  EXPECT_EQ(GenerateImageCode(table, 0), c.expected);
}

// Sizes are written as two bytes, low byte first: 300 is 0x012C, hence 0x2C, 0x01. Data entries
// stand eleven to a line, and the last has no comma. 122 x 32 gives 3904 bits, or 488 bytes: 44
// full lines and 4 entries. 10 x 2 gives 20 bits: two full bytes and 0x0F for the last four
// pixels.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CodeTextTest,
    testing::Values(
        TextCase{"black_10x2", 10, 2, AllBlack,
                 kLine1 + " 0x0A, 0x00, 0x02, 0x00,\r\n"
                          " 0xFF, 0xFF, 0x0F\r\n};\r\n"},
        TextCase{"black_8x11_one_full_line", 8, 11, AllBlack,
                 kLine1 + " 0x08, 0x00, 0x0B, 0x00,\r\n" +
                     Repeat(" 0xFF,", 10) + " 0xFF\r\n};\r\n"},
        TextCase{"checker_3x3", 3, 3, Checker,
                 kLine1 + " 0x03, 0x00, 0x03, 0x00,\r\n 0x55, 0x01\r\n};\r\n"},
        TextCase{"startup_122x32", 122, 32, AllBlack,
                 kLine1 + " 0x7A, 0x00, 0x20, 0x00,\r\n" +
                     Repeat(Repeat(" 0xFF,", 11) + "\r\n", 44) +
                     " 0xFF, 0xFF, 0xFF, 0xFF\r\n};\r\n"},
        TextCase{"dark_1x1", 1, 1, AllBlack,
                 kLine1 + " 0x01, 0x00, 0x01, 0x00,\r\n 0x01\r\n};\r\n"},
        TextCase{"light_1x1", 1, 1, AllWhite,
                 kLine1 + " 0x01, 0x00, 0x01, 0x00,\r\n 0x00\r\n};\r\n"},
        TextCase{"two_full_lines_8x22", 8, 22, AllBlack,
                 kLine1 + " 0x08, 0x00, 0x16, 0x00,\r\n" +
                     Repeat(" 0xFF,", 11) + "\r\n" + Repeat(" 0xFF,", 10) +
                     " 0xFF\r\n};\r\n"},
        TextCase{"last_partial_byte_completes_a_line_81x1", 81, 1, AllBlack,
                 kLine1 + " 0x51, 0x00, 0x01, 0x00,\r\n" +
                     Repeat(" 0xFF,", 10) + " 0x01\r\n};\r\n"},
        TextCase{"wide_300x1_sets_the_high_byte", 300, 1, AllWhite,
                 kLine1 + " 0x2C, 0x01, 0x01, 0x00,\r\n" +
                     Repeat(Repeat(" 0x00,", 11) + "\r\n", 3) +
                     Repeat(" 0x00,", 4) + " 0x00\r\n};\r\n"}),
    [](const testing::TestParamInfo<TextCase>& info) {
      // The name becomes part of the test's own name, where GoogleTest accepts only letters,
      // digits and underscores, and it must be unique within the suite.
      return std::string(info.param.name);
    });

TEST(ImageCodeTest, ThresholdFactorAndIntegerRule) {
  uint64_t bits;
  std::memcpy(&bits, &kThresholdFactor, sizeof bits);
  // The factor is compared as raw bits, so that a change in even the last place of the double
  // shows. The loop then ties it to the integer rule over the whole range of sums, 0 to 3 * 255 =
  // 765.
  EXPECT_EQ(bits, 0x3FD55555318ABC88u);
  for (int sum = 0; sum <= 765; ++sum) {
    EXPECT_EQ(IsLight(sum), sum >= 385) << "sum " << sum;
  }
}

TEST(ImageCodeTest, ThresholdOnPixels) {
  // The first two cases stand on either side of the cut: 3 * 128 = 384 is dark, one more is light.
  // The last has the byte above the three channels set, which must not count towards the sum.
  struct {
    ColorValue colour;
    bool dark;
  } const cases[] = {
      {MakeColor(128, 128, 128), true},
      {MakeColor(128, 128, 129), false},
      {MakeColor(255, 0, 0), true},
      {MakeColor(255, 255, 0), false},
      {0xFF000000 | MakeColor(1, 1, 1), true},
  };
  for (const auto& c : cases) {
    ImageTable table;
    Paint(table, 1, 1, 24, [&](int, int) { return c.colour; });
    const std::string text = GenerateImageCode(table, 0);
    // The size entries of a 1 x 1 picture also contain 0x01, but a comma follows each of them.
    // Searching with the line end included therefore finds only the data entry.
    const std::string data_line = c.dark ? " 0x01\r\n" : " 0x00\r\n";
    EXPECT_NE(text.find(data_line), std::string::npos) << std::hex << c.colour;
    EXPECT_EQ(table.OpenPixelAccess(0).ReadPixel(0, 0),
              c.dark ? kBlack : kWhite);
  }
}

// Reads the entries of a code text back into bytes.
std::vector<uint8_t> EntriesOf(const std::string& text) {
  std::vector<uint8_t> bytes;
  // The size entries are read back along with the data, so expected vectors must begin with them.
  for (size_t at = text.find(" 0x"); at != std::string::npos;
       at = text.find(" 0x", at + 1)) {
    bytes.push_back(
        static_cast<uint8_t>(std::stoi(text.substr(at + 3, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(ImageCodeTest, PacksAMixedPictureInReadingOrderAndRepaintsIt) {
  std::mt19937 random(7);
  // The pixel counts differ in how they fill the last byte: 91 leaves 3 bits over, 192 fills 24
  // bytes exactly, and 145 leaves a single bit.
  for (const auto& size : {std::tuple{13, 7, 24}, {64, 3, 32}, {5, 29, 24}}) {
    const auto [w, h, depth] = size;
    const int width = w;  // lambdas below cannot capture structured bindings
    ImageTable table;
    std::vector<ColorValue> picture(static_cast<size_t>(w) * h);
    for (ColorValue& c : picture) c = random() & 0xFFFFFF;
    Paint(table, w, h, depth,
          [&](int x, int y) { return picture[x + width * y]; });
    RasterImage* image = table.Find(0);
    // Marks the fourth byte of one pixel with a value that is neither 0 nor 255, so that a repaint
    // which cleared or filled alpha would be noticed further down.
    if (depth == 32) image->pixels[image->Layout().Offset(1, 1) + 3] = 9;

    std::vector<uint8_t> expected = {static_cast<uint8_t>(w), 0,
                                     static_cast<uint8_t>(h), 0};
    expected.resize(4 + (picture.size() + 7) / 8);
    for (size_t p = 0; p < picture.size(); ++p) {
      const ColorValue c = picture[p];
      // The colours were masked to 24 bits when they were drawn, so c >> 16 is a single channel
      // here. The rule is written out again in plain integers rather than calling IsLight, which
      // keeps the expectation independent of the code under test.
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + (c >> 16) <= 384) {
        expected[4 + p / 8] |= static_cast<uint8_t>(1u << (p % 8));
      }
    }
    const std::string text = GenerateImageCode(table, 0);
    EXPECT_EQ(EntriesOf(text), expected) << w << "x" << h;

    PixelAccess access = table.OpenPixelAccess(0);
    for (size_t p = 0; p < picture.size(); ++p) {
      const int x = static_cast<int>(p % w), y = static_cast<int>(p / w);
      const bool dark = (expected[4 + p / 8] >> (p % 8)) & 1;
      ASSERT_EQ(access.ReadPixel(x, y), dark ? kBlack : kWhite)
          << x << "," << y;
    }
    if (depth == 32) {
      EXPECT_EQ(image->pixels[image->Layout().Offset(1, 1) + 3], 9);
    }
    // The first run left only black and white in the picture. Their sums, 0 and 765, fall on the
    // same sides of the threshold as before, so converting again must give the same text.
    EXPECT_EQ(GenerateImageCode(table, 0), text) << "second run differs";
  }
}

TEST(ImageCodeTest, CallsTheRowHookAfterEveryRow) {
  ImageTable table;
  Paint(table, 3, 4, 24, AllBlack);
  std::vector<std::pair<int, int>> calls;
  GenerateImageCode(table, 0, [&](int y, int h) { calls.emplace_back(y, h); });
  EXPECT_EQ(calls,
            (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
}

TEST(ImageCodeTest, NoImageGivesEmptyText) {
  ImageTable table;
  bool hooked = false;
  EXPECT_EQ(GenerateImageCode(table, 1, [&](int, int) { hooked = true; }), "");
  EXPECT_EQ(GenerateImageCode(table, NoImage), "");
  EXPECT_FALSE(hooked);
}

// The pieces of the written text put together equal the whole text, in
// pieces of bounded size, whether the last entry falls on a row's end or in
// the middle of a row, on a line's end or not.
TEST(WriteImageCodeTest, PiecesMakeTheWholeText) {
  std::mt19937 random(11);
  for (const auto& size : {std::tuple{1, 1, 24},
                           {7, 3, 24},
                           {800, 770, 24},
                           {803, 651, 32},
                           {32767, 3, 24},
                           {5, 32767, 24},
                           {8000, 10, 24},
                           {8000, 11, 24},
                           {8000, 12, 24}}) {
    const auto [w, h, depth] = size;
    ImageTable table;
    Paint(table, w, h, depth, [&](int, int) {
      return static_cast<ColorValue>(random() & 0xFFFFFF);
    });
    // Converting repaints the picture it reads, so the whole text needs an untouched copy of its
    // own. The two repainted pictures can then be compared as well.
    ASSERT_EQ(table.DuplicateImage(0, 1), 1);
    std::string joined;
    size_t longest = 0, count = 0;
    EXPECT_TRUE(WriteImageCode(table, 0, [&](std::string_view piece) {
      joined += piece;
      longest = std::max(longest, piece.size());
      ++count;
      return true;
    }));
    const std::string whole = GenerateImageCode(table, 1);
    EXPECT_EQ(joined, whole) << w << "x" << h;
    EXPECT_LT(longest, size_t{100} << 10) << w << "x" << h;
    // No piece may reach 100 KiB, so a text above 128 KiB must come in at least two. 800 x 770
    // makes 77000 entries of about six characters each, well beyond that.
    if (whole.size() > (size_t{128} << 10)) {
      EXPECT_GT(count, 1u);
    }
    EXPECT_EQ(
        std::memcmp(table.Find(0)->pixels.get(), table.Find(1)->pixels.get(),
                    table.Find(0)->Layout().ByteSize()),
        0)
        << "repainted differently";
  }
}

TEST(WriteImageCodeTest, StopsWhenTheSinkRefuses) {
  ImageTable table;
  // A million pixels make 125000 entries, far more text than one piece may hold. A count of
  // exactly one therefore shows that the writer stopped at the refusal and did not merely run out
  // of text.
  Paint(table, 1000, 1000, 24, AllBlack);
  int pieces = 0;
  EXPECT_FALSE(WriteImageCode(table, 0, [&](std::string_view) {
    ++pieces;
    return false;
  }));
  EXPECT_EQ(pieces, 1);
  // Slot 1 is empty: the result is false although this sink would accept anything.
  EXPECT_FALSE(WriteImageCode(table, 1, [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace pixtrate

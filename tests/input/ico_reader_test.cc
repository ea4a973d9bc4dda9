// SPDX-License-Identifier: MIT
// The icon reader, through the loader, on fixtures built here and on the
// corpus. Run: ctest -R Ico
#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kGreen = 0x00FF00;
constexpr ColorValue kBlue = 0xFF0000;

// A bitmap entry: 40-byte header with the doubled height, palette, colour
// rows and AND-mask rows, both bottom-up.
Bytes IconBitmap(int width, int height, int bpp,
                 const std::vector<ColorValue>& palette, const Bytes& colour,
                 const Bytes& mask) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(2 * height));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bpp));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  Put32(b, static_cast<uint32_t>(palette.size()));  // colours used
  Put32(b, 0);
  for (ColorValue c : palette) {
    b.insert(b.end(),
             {static_cast<uint8_t>(BlueOf(c)), static_cast<uint8_t>(GreenOf(c)),
              static_cast<uint8_t>(RedOf(c)), 0});
  }
  b.insert(b.end(), colour.begin(), colour.end());
  b.insert(b.end(), mask.begin(), mask.end());
  return b;
}

// An icon file with the entries' data after the directory.
Bytes MakeIco(const std::vector<Bytes>& entries, int type = 1) {
  Bytes file;
  Put16(file, 0);
  Put16(file, static_cast<uint32_t>(type));
  Put16(file, static_cast<uint32_t>(entries.size()));
  size_t offset = 6 + 16 * entries.size();
  for (const Bytes& entry : entries) {
    // The directory's size and depth fields are left 0: the reader measures
    // entries from their own data.
    file.insert(file.end(), {0, 0, 0, 0});
    Put16(file, 1);
    Put16(file, 0);
    Put32(file, static_cast<uint32_t>(entry.size()));
    Put32(file, static_cast<uint32_t>(offset));
    offset += entry.size();
  }
  for (const Bytes& entry : entries)
    file.insert(file.end(), entry.begin(), entry.end());
  return file;
}

// Mask rows are 4 bytes for widths up to 32; a set bit is transparent.
TEST(IcoReaderTest, AndMaskGivesAlphaToEntriesWithoutTheirOwn) {
  const Bytes colour = {
      0,    0, 0xFF, 0,    0xFF, 0,    0, 0,   // bottom: red, green
      0xFF, 0, 0,    0xFF, 0xFF, 0xFF, 0, 0};  // top: blue, white
  const Bytes mask = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
  const auto image =
      LoadBytes(MakeIco({IconBitmap(2, 2, 24, {}, colour, mask)}));
  EXPECT_TRUE(CheckLoaded(image, 2, 2, 32, 24,
                          {{0, 1, kRed, 0},
                           {1, 1, 0x00FF00, 255},
                           {0, 0, kBlue, 255},
                           {1, 0, kWhite, 0}}));
}

TEST(IcoReaderTest, ThirtyTwoBitEntriesKeepTheirAlphaUnlessItIsAllZero) {
  const Bytes all_transparent_mask = {0xC0, 0, 0, 0};
  const Bytes own_alpha = {0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0x00};
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(
          MakeIco({IconBitmap(2, 1, 32, {}, own_alpha, all_transparent_mask)})),
      2, 1, 32, 32, {{0, 0, 0x102030, 0x80}, {1, 0, 0x405060, 0}}));
  // Alpha 0 everywhere means the bitmap has none: the mask decides.
  const Bytes no_alpha = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00};
  const Bytes mask = {0x40, 0, 0, 0};
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(MakeIco({IconBitmap(2, 1, 32, {}, no_alpha, mask)})), 2, 1, 32,
      32, {{0, 0, 0x102030, 255}, {1, 0, 0x405060, 0}}));
}

// The largest entry wins, the deepest among equals, whatever the order.
TEST(IcoReaderTest, LargestEntryThenDeepest) {
  const Bytes small = IconBitmap(1, 1, 32, {}, {0, 0, 0xFF, 0xFF}, Bytes(4));
  const Bytes four = IconBitmap(2, 2, 4, {kGreen}, Bytes(8), Bytes(8));
  const Bytes eight =
      IconBitmap(2, 2, 8, {kBlack, kBlue}, {1, 1, 0, 0, 1, 1, 0, 0}, Bytes(8));
  for (const auto& entries :
       {std::vector{small, eight, four}, std::vector{four, small, eight}}) {
    EXPECT_TRUE(CheckLoaded(LoadBytes(MakeIco(entries)), 2, 2, 32, 8,
                            {{0, 0, kBlue, 255}, {1, 1, kBlue, 255}}));
  }
}

// A PNG entry goes through the PNG decoder; an RGB one gets opaque alpha.
TEST(IcoReaderTest, PngEntriesThroughThePngDecoder) {
  const auto folder = CorpusFolder("png");
  if (!folder) GTEST_SKIP() << "no PNG corpus";
  const Bytes png = ReadFileBytes(*folder / "pngsuite" / "basn2c08.png");
  ASSERT_FALSE(png.empty());
  const Decoded alone = Decode(kPngReaderRow, png);
  ASSERT_TRUE(alone.decoded);
  const auto image = LoadBytes(MakeIco({png}));
  ASSERT_TRUE(CheckLoaded(image, alone.width, alone.height, 32, 24));
  for (int y = 0; y < alone.height; ++y) {
    for (int x = 0; x < alone.width; ++x) {
      const auto bgra = alone.Bgra(x, y);
      ASSERT_EQ(PixelAt(*image, x, y), MakeColor(bgra[2], bgra[1], bgra[0]));
      ASSERT_EQ(AlphaAt(*image, x, y), 255);
    }
  }
}

TEST(IcoReaderTest, CursorsAndBrokenDirectoriesAreRefused) {
  const Bytes entry = IconBitmap(1, 1, 24, {}, Bytes(4), Bytes(4));
  const Decoded cursor = Decode(kIconReaderRow, MakeIco({entry}, /*type=*/2));
  EXPECT_FALSE(cursor.accepted);
  // Named, so that the message says what the file is.
  EXPECT_EQ(cursor.failure, LoadFailure::kUnsupported);
  EXPECT_EQ(DescribeLoadFailure(cursor.failure),
            "Windows cursor: not supported");
  EXPECT_FALSE(Decode(kIconReaderRow, MakeIco({})).accepted);
  Bytes outside = MakeIco({entry});
  outside[18] = 0xFF;  // the entry's offset points past the file
  const Decoded broken = Decode(kIconReaderRow, outside);
  EXPECT_FALSE(broken.accepted);
  EXPECT_EQ(broken.failure, LoadFailure::kBadHeader);
  EXPECT_FALSE(
      Decode(kIconReaderRow, MakeIco({IconBitmap(0, 0, 32, {}, {}, {})}))
          .accepted);
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// The TGA decoder, through the loader, on fixtures built here and on the
// corpus. Run: ctest -R Tga
#include <random>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kGreen = 0x00FF00;
constexpr ColorValue kBlue = 0xFF0000;

void PutBgr(Bytes& b, ColorValue c) {
  b.push_back(static_cast<uint8_t>(BlueOf(c)));
  b.push_back(static_cast<uint8_t>(GreenOf(c)));
  b.push_back(static_cast<uint8_t>(RedOf(c)));
}

// Stream red, green, blue, white: bit 5 decides whether the first stream row
// is the top or the bottom of the picture.
TEST(TgaDecoderTest, DescriptorBit5ChoosesTheRowOrder) {
  Bytes pixels;
  for (ColorValue c : {kRed, kGreen, kBlue, kWhite}) PutBgr(pixels, c);
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(With(TgaHeader(2, 2, 2, 24, 0x20), pixels)), 2, 2, 24, 24,
      {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kWhite}}));
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(With(TgaHeader(2, 2, 2, 24, 0x00), pixels)), 2, 2, 24, 24,
      {{0, 0, kBlue}, {1, 0, kWhite}, {0, 1, kRed}, {1, 1, kGreen}}));
}

// Bit 4 mirrors each row, in uncompressed and run-length files alike.
TEST(TgaDecoderTest, DescriptorBit4MirrorsRows) {
  Bytes raw;
  for (ColorValue c : {kRed, kGreen, kBlue}) PutBgr(raw, c);
  Bytes rle = {0x02};
  rle.insert(rle.end(), raw.begin(), raw.end());
  for (const auto& [type, data] : {std::pair{2, raw}, std::pair{10, rle}}) {
    EXPECT_TRUE(
        CheckLoaded(LoadBytes(With(TgaHeader(type, 3, 1, 24, 0x30), data)), 3,
                    1, 24, 24, {{0, 0, kBlue}, {1, 0, kGreen}, {2, 0, kRed}}))
        << "type " << type;
  }
}

TEST(TgaDecoderTest, SixteenBitWordsKeepFiveBitsPerChannel) {
  Bytes words;
  for (uint32_t w : {0x7FFFu, 0x8000u, 0x001Fu}) Put16(words, w);
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(With(TgaHeader(2, 3, 1, 16, 0x20), words)), 3, 1, 24, 16,
      {{0, 0, 0xF8F8F8}, {1, 0, kBlack}, {2, 0, 0xF80000}}));
}

// 0x83 is a run of four, 0x02 three raw values; packets run on across rows.
TEST(TgaDecoderTest, RunLengthPacketsCrossRowEnds) {
  Bytes data = {0x83};
  PutBgr(data, kRed);
  data.push_back(0x02);
  for (ColorValue c : {kGreen, kBlue, kWhite}) PutBgr(data, c);
  data.push_back(0x81);
  PutBgr(data, 0x123456);
  EXPECT_TRUE(CheckLoaded(LoadBytes(With(TgaHeader(10, 3, 3, 24, 0x20), data)),
                          3, 3, 24, 24,
                          {{0, 0, kRed},
                           {2, 0, kRed},
                           {0, 1, kRed},
                           {1, 1, kGreen},
                           {2, 1, kBlue},
                           {0, 2, kWhite},
                           {1, 2, 0x123456},
                           {2, 2, 0x123456}}));
}

// A picture of width 5 (rows not a multiple of 4 bytes at 24 bits) stored
// run-length gives what the uncompressed file gives, both row orders.
TEST(TgaDecoderTest, RunLengthEqualsUncompressed) {
  std::mt19937 random(7);
  for (int depth : {24, 32}) {
    for (int descriptor : {0x00, 0x20}) {
      // Values 3 to 5 of every six repeat the one before, so runs of four
      // cross the row ends.
      std::vector<Bytes> values(20, Bytes(static_cast<size_t>(depth / 8)));
      for (size_t i = 0; i < values.size(); ++i) {
        if (i % 6 >= 3) {
          values[i] = values[i - 1];
        } else {
          for (uint8_t& v : values[i]) v = static_cast<uint8_t>(random());
        }
      }
      Bytes raw, rle;
      for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[i]) ++j;
        rle.push_back(static_cast<uint8_t>(j > i ? 0x80 | (j - i) : 0x00));
        rle.insert(rle.end(), values[i].begin(), values[i].end());
        for (; i <= j; ++i)
          raw.insert(raw.end(), values[i].begin(), values[i].end());
      }
      const auto a =
          LoadBytes(With(TgaHeader(2, 5, 4, depth, descriptor), raw));
      const auto b =
          LoadBytes(With(TgaHeader(10, 5, 4, depth, descriptor), rle));
      ASSERT_TRUE(CheckLoaded(a, 5, 4, depth, depth));
      ASSERT_TRUE(CheckLoaded(b, 5, 4, depth, depth));
      EXPECT_TRUE(SamePixels(*a, *b))
          << depth << " bits, descriptor " << descriptor;
    }
  }
}

TEST(TgaDecoderTest, ThirtyTwoBitPixelsKeepTheirAlpha) {
  const Bytes pixels = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x80};
  const auto image = LoadBytes(With(TgaHeader(2, 2, 1, 32, 0x20), pixels));
  EXPECT_TRUE(CheckLoaded(image, 2, 1, 32, 32,
                          {{0, 0, 0x102030, 0}, {1, 0, 0x405060, 0x80}}));
}

// A run-length file that ends inside a packet: the values decoded so far sit
// where a complete decode puts them (stream row 0 is the bottom row here),
// the rest stays black.
TEST(TgaDecoderTest, TruncatedRunLengthKeepsPixelsInPlace) {
  Bytes data = {0x03};
  for (ColorValue c : {kRed, kGreen, kBlue}) PutBgr(data, c);
  data.push_back(0x10);  // first byte of the fourth value only
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(With(TgaHeader(10, 2, 2, 24, 0x00), data)), 2, 2, 24, 24,
      {{0, 1, kRed}, {1, 1, kGreen}, {0, 0, kBlue}, {1, 0, kBlack}}));
}

// An uncompressed file shorter than its header announces: whole values are
// decoded, the partial one and the rest stay black.
TEST(TgaDecoderTest, ShortUncompressedFileDecodesWholeValues) {
  Bytes data;
  PutBgr(data, kRed);
  data.push_back(0xFF);
  EXPECT_TRUE(CheckLoaded(LoadBytes(With(TgaHeader(2, 2, 2, 24, 0x20), data)),
                          2, 2, 24, 24,
                          {{0, 0, kRed}, {1, 0, kBlack}, {0, 1, kBlack}}));
}

TEST(TgaDecoderTest, OtherDepthsGiveABlackImageOfTheHeaderSize) {
  for (int depth : {8, 15}) {
    const Bytes data(64, 0xFF);
    EXPECT_TRUE(CheckLoaded(LoadBytes(With(TgaHeader(2, 4, 3, depth, 0), data)),
                            4, 3, 24, depth, {{0, 0, kBlack}, {3, 2, kBlack}}))
        << depth << " bits";
  }
}

// The ID field and a colour map in a true-colour file are skipped. Entries
// of 15 bits take two bytes each.
TEST(TgaDecoderTest, IdFieldAndColourMapAreSkipped) {
  for (const auto& [entry_bits, entry_bytes] :
       {std::pair{24, 3}, std::pair{15, 2}}) {
    Bytes file = TgaHeader(2, 1, 1, 24, 0, /*id_length=*/3, 256, entry_bits);
    file.insert(file.end(), 3 + 256 * entry_bytes, 0xAA);
    PutBgr(file, kGreen);
    EXPECT_TRUE(CheckLoaded(LoadBytes(file), 1, 1, 24, 24, {{0, 0, kGreen}}))
        << entry_bits << "-bit entries";
  }
}

// Greyscale files: 8 bits give a 24-bit grey picture, 16 bits (grey, then
// alpha) a 32-bit one that keeps the alpha byte; run-length files give the
// same pixels, and rows follow descriptor bit 5 as in colour files.
TEST(TgaDecoderTest, GreyscaleFilesGiveGreyAndTheirAlpha) {
  const struct {
    const char* name;
    int type, width, height, depth, descriptor;
    Bytes data;
    int want_depth;
    std::vector<Probe> probes;
  } cases[] = {
      {"8 bits, top down",
       3,
       2,
       1,
       8,
       0x20,
       {0x10, 0xF0},
       24,
       {{0, 0, 0x101010, 255}, {1, 0, 0xF0F0F0, 255}}},
      {"8 bits, bottom up",
       3,
       1,
       2,
       8,
       0x00,
       {0x01, 0x02},
       24,
       {{0, 0, 0x020202}, {0, 1, 0x010101}}},
      {"8 bits, run-length",
       11,
       3,
       1,
       8,
       0x20,
       {0x81, 0x40, 0x00, 0x90},
       24,
       {{0, 0, 0x404040}, {1, 0, 0x404040}, {2, 0, 0x909090}}},
      {"16 bits with alpha",
       3,
       2,
       1,
       16,
       0x28,
       {0x10, 0x80, 0xF0, 0x00},
       32,
       {{0, 0, 0x101010, 0x80}, {1, 0, 0xF0F0F0, 0}}},
      {"16 bits, run-length",
       11,
       2,
       1,
       16,
       0x28,
       {0x81, 0x30, 0xFF},
       32,
       {{0, 0, 0x303030, 255}, {1, 0, 0x303030, 255}}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CheckLoaded(LoadBytes(With(TgaHeader(c.type, c.width, c.height,
                                                     c.depth, c.descriptor),
                                           c.data)),
                            c.width, c.height, c.want_depth, c.depth, c.probes))
        << c.name;
  }
}

TEST(TgaDecoderTest, OtherTypesAndShortFilesAreRefused) {
  for (int type : {1, 3, 9, 11}) {
    LoadFailure failure;
    EXPECT_FALSE(
        LoadBytes(With(TgaHeader(type, 2, 2, 24, 0), Bytes(12)), &failure))
        << "type " << type;
    EXPECT_EQ(failure, LoadFailure::kNotRecognised);
  }
  Bytes seventeen = TgaHeader(2, 1, 1, 24, 0);
  seventeen.pop_back();
  EXPECT_FALSE(LoadBytes(seventeen));
  // Eighteen bytes with type 2 are a TGA file, if an empty one.
  EXPECT_TRUE(CheckLoaded(LoadBytes(TgaHeader(2, 1, 1, 24, 0)), 1, 1, 24, 24,
                          {{0, 0, kBlack}}));
}

TEST(TgaDecoderTest, SizesOutsideTheImageRecordAreRefused) {
  LoadFailure failure;
  EXPECT_FALSE(LoadBytes(TgaHeader(2, 0, 5, 24, 0), &failure));
  EXPECT_EQ(failure, LoadFailure::kBadHeader);
  EXPECT_FALSE(LoadBytes(TgaHeader(2, 40000, 1, 24, 0), &failure));
  EXPECT_EQ(failure, LoadFailure::kTooLarge);
  EXPECT_FALSE(LoadBytes(TgaHeader(10, 30000, 30000, 32, 0), &failure));
  EXPECT_EQ(failure, LoadFailure::kTooLarge);
}

// The decoder writes rows top-down as well when the flag is clear.
TEST(TgaDecoderTest, RowsGoTopDownWithoutTheFlag) {
  Bytes file = TgaHeader(2, 1, 2, 24, 0x20);
  PutBgr(file, kRed);
  PutBgr(file, kBlue);
  const Decoded decoded = Decode(kTgaReaderRow, file, /*flags=*/0);
  ASSERT_TRUE(decoded.accepted);
  EXPECT_EQ(decoded.pixels[2], 0xFF);                      // stored row 0: red
  EXPECT_EQ(decoded.pixels[decoded.layout.stride], 0xFF);  // row 1: blue
}

}  // namespace
}  // namespace pixtrate::testing

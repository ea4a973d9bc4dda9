// SPDX-License-Identifier: MIT
// The BMP reader, through the loader, on fixtures built here and on BMP
// Suite. Run: ctest -R Bmp
#include "input/reader_table.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them; the rest keep their
// defaults, which is what designated initializers are for.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kGreen = 0x00FF00;
constexpr ColorValue kBlue = 0xFF0000;

// Rows are stored bottom-up: the first stored row is the picture's bottom.
TEST(BmpReaderTest, PaletteImagesBecome24BitWithTheFilesDepth) {
  const Bytes pal8 = MakeBmp({.width = 2,
                              .height = 2,
                              .bpp = 8,
                              .palette = {kBlack, kRed, kGreen, kBlue},
                              .pixels = {1, 2, 0, 0, 3, 0, 0, 0}});
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(pal8), 2, 2, 24, 8,
      {{0, 1, kRed}, {1, 1, kGreen}, {0, 0, kBlue}, {1, 0, kBlack}}));
  // Nine pixels per row cross a byte; rows are padded to 4 bytes.
  const Bytes pal1 = MakeBmp({.width = 9,
                              .height = 1,
                              .bpp = 1,
                              .palette = {kBlack, kWhite},
                              .pixels = {0b10000001, 0b10000000, 0, 0}});
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(pal1), 9, 1, 24, 1,
      {{0, 0, kWhite}, {1, 0, kBlack}, {7, 0, kWhite}, {8, 0, kWhite}}));
  const Bytes pal2 = MakeBmp({.width = 3,
                              .height = 1,
                              .bpp = 2,
                              .palette = {kBlack, kRed, kGreen, kBlue},
                              .pixels = {0b01101100, 0, 0, 0}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(pal2), 3, 1, 24, 2,
                          {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}}));
  const Bytes pal4 = MakeBmp({.width = 3,
                              .height = 1,
                              .bpp = 4,
                              .palette = {kBlack, kRed, kGreen, kBlue},
                              .pixels = {0x21, 0x30, 0, 0}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(pal4), 3, 1, 24, 4,
                          {{0, 0, kGreen}, {1, 0, kRed}, {2, 0, kBlue}}));
}

// Indices past a short palette give black; the OS/2 core header has 3-byte
// palette entries and 16-bit sizes.
TEST(BmpReaderTest, ShortPalettesAndCoreHeaders) {
  const Bytes short_palette = MakeBmp({.width = 2,
                                       .height = 1,
                                       .bpp = 8,
                                       .palette = {kRed, kGreen},
                                       .colours_used = 2,
                                       .pixels = {1, 7, 0, 0}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(short_palette), 2, 1, 24, 8,
                          {{0, 0, kGreen}, {1, 0, kBlack}}));
  BmpFields core{
      .header = 12, .width = 2, .height = 1, .bpp = 8, .pixels = {2, 1, 0, 0}};
  core.palette.assign(256, kBlack);
  core.palette[1] = kRed;
  core.palette[2] = kBlue;
  EXPECT_TRUE(CheckLoaded(LoadBytes(MakeBmp(core)), 2, 1, 24, 8,
                          {{0, 0, kBlue}, {1, 0, kRed}}));
}

TEST(BmpReaderTest, TopDownRowsAndAlphaDropped) {
  // 32 bits with alpha 0: the alpha byte is dropped, not composited.
  const Bytes rgb32 =
      MakeBmp({.width = 1,
               .height = -2,
               .bpp = 32,
               .pixels = {0x30, 0x20, 0x10, 0x00, 0x60, 0x50, 0x40, 0x00}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(rgb32), 1, 2, 24, 32,
                          {{0, 0, 0x302010}, {0, 1, 0x605040}}));
  const Bytes rgb24 = MakeBmp(
      {.width = 1, .height = 2, .bpp = 24, .pixels = {1, 2, 3, 0, 4, 5, 6, 0}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(rgb24), 1, 2, 24, 24,
                          {{0, 1, 0x010203}, {0, 0, 0x040506}}));
}

// Narrow channels repeat their bits, so full white stays 255; wide channels
// keep their top 8 bits.
TEST(BmpReaderTest, BitFieldChannelsWidenByBitReplication) {
  Bytes words;
  for (uint32_t w : {0x7FFFu, 0x0421u, 0x7C00u}) Put16(words, w);
  Put16(words, 0);
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(MakeBmp({.width = 3, .bpp = 16, .pixels = words})), 3, 1, 24,
      16, {{0, 0, kWhite}, {1, 0, 0x080808}, {2, 0, kRed}}));
  Bytes rgb565;
  for (uint32_t w : {0xFFFFu, 0x0020u}) Put16(rgb565, w);
  EXPECT_TRUE(CheckLoaded(LoadBytes(MakeBmp({.width = 2,
                                             .bpp = 16,
                                             .compression = 3,
                                             .masks = {0xF800, 0x07E0, 0x001F},
                                             .pixels = rgb565})),
                          2, 1, 24, 16, {{0, 0, kWhite}, {1, 0, 0x000400}}));
  // 4-4-4 in a 56-byte header, whose alpha mask gives the picture alpha
  // (0 here), and 10-10-10 in 32 bits.
  Bytes rgb444;
  Put16(rgb444, 0x0F8F);
  Put16(rgb444, 0);
  EXPECT_TRUE(
      CheckLoaded(LoadBytes(MakeBmp({.header = 56,
                                     .width = 1,
                                     .bpp = 16,
                                     .compression = 3,
                                     .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
                                     .pixels = rgb444})),
                  1, 1, 32, 16, {{0, 0, 0xFF88FF, 0}}));
  Bytes rgb1010102;
  Put32(rgb1010102, (0x3FFu << 20) | (0x200u << 10) | 0x003u);
  EXPECT_TRUE(CheckLoaded(
      LoadBytes(MakeBmp({.header = 124,
                         .width = 1,
                         .bpp = 32,
                         .compression = 3,
                         .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                         .pixels = rgb1010102})),
      1, 1, 24, 32, {{0, 0, 0x0080FF}}));
}

// A header whose masks give an alpha channel (V4 and V5 headers, or the
// alpha bit-field compression after a 40-byte one) keeps the alpha; without
// an alpha mask the picture stays opaque, whatever the fourth byte holds.
TEST(BmpReaderTest, AlphaMaskKeepsTheAlpha) {
  Bytes bgra;
  for (uint32_t v : {0x80102030u, 0x00FFFFFFu}) Put32(bgra, v);
  const struct {
    const char* name;
    int header;
    uint32_t compression;
    std::vector<uint32_t> masks;
    int depth;
    std::vector<Probe> probes;
  } cases[] = {
      {"V5 with an alpha mask",
       124,
       3,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       32,
       {{0, 0, 0x302010, 0x80}, {1, 0, kWhite, 0}}},
      {"V4 with an alpha mask",
       108,
       3,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       32,
       {{0, 0, 0x302010, 0x80}, {1, 0, kWhite, 0}}},
      {"alpha bit fields after a 40-byte header",
       40,
       6,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       32,
       {{0, 0, 0x302010, 0x80}, {1, 0, kWhite, 0}}},
      {"V5 without an alpha mask",
       124,
       3,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
       24,
       {{0, 0, 0x302010, 255}, {1, 0, kWhite, 255}}},
      {"V5 without bit fields",
       124,
       0,
       {},
       24,
       {{0, 0, 0x302010, 255}, {1, 0, kWhite, 255}}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CheckLoaded(LoadBytes(MakeBmp({.header = c.header,
                                               .width = 2,
                                               .bpp = 32,
                                               .compression = c.compression,
                                               .masks = c.masks,
                                               .pixels = bgra})),
                            2, 1, c.depth, 32, c.probes))
        << c.name;
  }
}

TEST(BmpReaderTest, RunLengthCodes) {
  // RLE8 on a 4 x 3 picture: a run, end of line, a delta, an absolute run
  // with its pad byte, end of bitmap. Skipped pixels stay black.
  const Bytes rle8 =
      MakeBmp({.width = 4,
               .height = 3,
               .bpp = 8,
               .compression = 1,
               .palette = {kBlack, kRed, kGreen, kBlue},
               .pixels = {0x02, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00,
                          0x03, 0x02, 0x03, 0x02, 0x00, 0x00, 0x01}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(rle8), 4, 3, 24, 8,
                          {{0, 2, kRed},
                           {1, 2, kRed},
                           {2, 2, kBlack},
                           {0, 1, kBlack},
                           {1, 1, kGreen},
                           {2, 1, kBlue},
                           {3, 1, kGreen},
                           {0, 0, kBlack}}));
  // RLE4: a run alternates the two nibbles; an absolute run of three.
  const Bytes rle4 =
      MakeBmp({.width = 6,
               .height = 1,
               .bpp = 4,
               .compression = 2,
               .palette = {kBlack, kRed, kGreen, kBlue},
               .pixels = {0x03, 0x12, 0x00, 0x03, 0x32, 0x10, 0x00, 0x01}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(rle4), 6, 1, 24, 4,
                          {{0, 0, kRed},
                           {1, 0, kGreen},
                           {2, 0, kRed},
                           {3, 0, kBlue},
                           {4, 0, kGreen},
                           {5, 0, kRed}}));
  // Runs longer than the row are cut at its end.
  const Bytes overflow = MakeBmp({.width = 2,
                                  .height = 1,
                                  .bpp = 8,
                                  .compression = 1,
                                  .palette = {kBlack, kRed},
                                  .pixels = {0xFF, 0x01, 0x00, 0x01}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(overflow), 2, 1, 24, 8,
                          {{0, 0, kRed}, {1, 0, kRed}}));
}

// Pixel data that ends early: the rows present load, the rest stay black.
TEST(BmpReaderTest, TruncatedPixelDataLoadsWhatIsThere) {
  const Bytes file = MakeBmp({.width = 1,
                              .height = 3,
                              .bpp = 24,
                              .pixels = {0xFF, 0x00, 0x00, 0x00, 0x00}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(file), 1, 3, 24, 24,
                          {{0, 2, kBlue}, {0, 1, kBlack}, {0, 0, kBlack}}));
}

TEST(BmpReaderTest, InvalidHeadersAreRefusedWithAReason) {
  const struct {
    const char* name;
    BmpFields spec;
    LoadFailure failure;
  } cases[] = {
      {"planes 2", {.planes = 2, .pixels = Bytes(4)}, LoadFailure::kBadHeader},
      {"3 bits per pixel",
       {.bpp = 3, .pixels = Bytes(4)},
       LoadFailure::kBadHeader},
      {"width 0", {.width = 0, .pixels = Bytes(4)}, LoadFailure::kBadHeader},
      {"height 0", {.height = 0, .pixels = Bytes(4)}, LoadFailure::kBadHeader},
      {"width 40000",
       {.width = 40000, .pixels = Bytes(4)},
       LoadFailure::kTooLarge},
      {"20000 x 20000",
       {.width = 20000, .height = 20000, .pixels = Bytes(4)},
       LoadFailure::kTooLarge},
      {"JPEG payload, bit count 0",
       {.bpp = 0, .compression = 4, .pixels = Bytes(4)},
       LoadFailure::kUnsupported},
      {"64-byte header",
       {.header = 64, .pixels = Bytes(4)},
       LoadFailure::kUnsupported},
      {"mask beyond 16 bits",
       {.bpp = 16,
        .compression = 3,
        .masks = {0x1F0000, 0x7E0, 0x1F},
        .pixels = Bytes(4)},
       LoadFailure::kBadHeader},
      {"RLE top-down",
       {.height = -1, .bpp = 8, .compression = 1, .pixels = {0, 1}},
       LoadFailure::kBadHeader},
  };
  for (const auto& c : cases) {
    const Decoded refused = Decode(kBmpReaderRow, MakeBmp(c.spec));
    EXPECT_FALSE(refused.accepted) << c.name;
    EXPECT_EQ(refused.failure, c.failure) << c.name;
  }
  const Bytes header_only = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(Decode(kBmpReaderRow, header_only).accepted);
  const Decoded other = Decode(kBmpReaderRow, Bytes{'B'});
  EXPECT_FALSE(other.accepted);
  EXPECT_EQ(other.failure, LoadFailure::kNone);  // not mine, nothing more
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// The TIFF decoder, driven directly. Run: ctest -R TiffDecoder
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

struct TiffFixture {
  int compression = COMPRESSION_NONE;
  int samples = 3;
  int bits = 8;
  int photometric = PHOTOMETRIC_RGB;
  bool alpha = false;
  int tile = 0;  // side of square tiles; 0: one strip
};

// Writes a picture (6 x 4 unless told) with libtiff into a temporary file and
// returns its bytes; sample values are 40 * channel + 10 * row.
std::vector<uint8_t> EncodeTiff(const TiffFixture& fixture, int width = 6,
                                int height = 4) {
  char path[] = "/tmp/pixtrate-tiff-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  const int kWidth = width, kHeight = height;
  TIFF* tiff = TIFFOpen(path, "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, fixture.samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, fixture.bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, fixture.photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, fixture.compression);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (fixture.tile != 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, fixture.tile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, fixture.tile);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
  }
  if (fixture.alpha) {
    const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const size_t row_bytes =
      (static_cast<size_t>(kWidth) * fixture.samples * fixture.bits + 7) / 8;
  std::vector<uint8_t> picture(row_bytes * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = picture.data() + row_bytes * y;
    for (size_t i = 0; i < row_bytes; ++i) {
      row[i] = static_cast<uint8_t>(
          fixture.bits == 8 ? 40 * (i % fixture.samples) + 10 * y : 0x5A + y);
    }
    if (fixture.alpha) {
      for (int x = 0; x < kWidth; ++x)
        row[x * fixture.samples + fixture.samples - 1] = 255;
    }
    if (fixture.tile == 0) TIFFWriteScanline(tiff, row, y, 0);
  }
  if (fixture.tile != 0) {
    // 8-bit samples only: tiles cut the rows at pixel boundaries.
    const size_t pixel_bytes = static_cast<size_t>(fixture.samples);
    std::vector<uint8_t> tile(TIFFTileSize(tiff));
    for (int ty = 0; ty < kHeight; ty += fixture.tile) {
      for (int tx = 0; tx < kWidth; tx += fixture.tile) {
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = ty; y < std::min(kHeight, ty + fixture.tile); ++y) {
          for (int x = tx; x < std::min(kWidth, tx + fixture.tile); ++x) {
            std::copy_n(picture.data() + row_bytes * y + pixel_bytes * x,
                        pixel_bytes,
                        tile.data() +
                            pixel_bytes * ((y - ty) * fixture.tile + (x - tx)));
          }
        }
        TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
      }
    }
  }
  TIFFClose(tiff);
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  unlink(path);
  return bytes;
}

TEST(TiffDecoderTest, RgbGivesOpaqueThirtyTwoBitPicture) {
  const Decoded image = Decode(kTiffReaderRow, EncodeTiff({}));
  ASSERT_TRUE(image.decoded);
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.depth, 32);
  EXPECT_EQ(image.source_depth, 24);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(image.Bgra(2, y),
              (std::array<uint8_t, 4>{static_cast<uint8_t>(80 + 10 * y),
                                      static_cast<uint8_t>(40 + 10 * y),
                                      static_cast<uint8_t>(10 * y), 255}))
        << "row " << y;
  }
  const Decoded alpha =
      Decode(kTiffReaderRow, EncodeTiff({.samples = 4, .alpha = true}));
  ASSERT_TRUE(alpha.decoded);
  EXPECT_EQ(alpha.source_depth, 32);
  EXPECT_EQ(alpha.Bgra(0, 0)[3], 255);
}

TEST(TiffDecoderTest, RowOrderFollowsTheFlag) {
  const std::vector<uint8_t> file = EncodeTiff({});
  const Decoded top_down = Decode(kTiffReaderRow, file, 0);
  ASSERT_TRUE(top_down.decoded);
  // Stored row 0 is the top row (10 * 0 in red) without the flag.
  EXPECT_EQ(top_down.pixels[2], 0);
  EXPECT_EQ(top_down.pixels[top_down.layout.stride * 3 + 2], 30);
}

// libtiff's names have it the other way round: COMPRESSION_ADOBE_DEFLATE is
// the standard Deflate code 8, COMPRESSION_DEFLATE the old code 32946.
TEST(TiffDecoderTest, OldJpegAndOldDeflateCodesAreRefused) {
  static_assert(COMPRESSION_ADOBE_DEFLATE == 8 && COMPRESSION_DEFLATE == 32946);
  const Decoded old_deflate =
      Decode(kTiffReaderRow, EncodeTiff({.compression = 32946}));
  EXPECT_FALSE(old_deflate.accepted);
  EXPECT_EQ(old_deflate.failure, LoadFailure::kUnsupported);
  const Decoded deflate =
      Decode(kTiffReaderRow, EncodeTiff({.compression = 8}));
  ASSERT_TRUE(deflate.decoded);
  EXPECT_EQ(deflate.Bgra(2, 3),
            (std::array<uint8_t, 4>{80 + 30, 40 + 30, 30, 255}));

  const auto folder = CorpusFolder("tiff");
  if (!folder) GTEST_SKIP() << "no TIFF corpus at " << PIXTRATE_CORPUS_DIR;
  int old_jpeg = 0;
  for (const fs::path& file : FilesBelow(*folder)) {
    if (file.filename().string().starts_with("ojpeg")) {
      SCOPED_TRACE(file.string());
      EXPECT_FALSE(Decode(kTiffReaderRow, ReadFileBytes(file)).accepted);
      ++old_jpeg;
    }
  }
  EXPECT_GT(old_jpeg, 0);
}

// Tiles of 16 x 16 pixels of 1 or 3 bytes hold less than the 1024 bytes
// that libtiff's read buffer is rounded up to. Reading through ReadMemory,
// libtiff takes that for a wrong tile byte count and refuses the tiles;
// through the mapping it reads them.
TEST(TiffDecoderTest, FilesWithSmallTilesDecode) {
  for (const TiffFixture& fixture :
       {TiffFixture{.samples = 1, .photometric = PHOTOMETRIC_MINISBLACK},
        TiffFixture{}}) {
    SCOPED_TRACE(fixture.samples);
    const Decoded stripped =
        Decode(kTiffReaderRow, EncodeTiff(fixture, 40, 20));
    TiffFixture tiled = fixture;
    tiled.tile = 16;
    const Decoded image = Decode(kTiffReaderRow, EncodeTiff(tiled, 40, 20));
    ASSERT_TRUE(stripped.decoded);
    ASSERT_TRUE(image.decoded);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(image.Bgra(x, y), stripped.Bgra(x, y)) << x << ", " << y;
      }
    }
    // Sample 0 of row y is 10 * y, as written.
    EXPECT_EQ(image.Bgra(33, 19)[2], 190);
  }
}

TEST(TiffDecoderTest, PixelsTheRgbaReaderCannotTakeGiveTransparentBlack) {
  // 3-bit samples open fine, but libtiff's RGBA reader has no route for them.
  const Decoded image = Decode(
      kTiffReaderRow,
      EncodeTiff(
          {.samples = 1, .bits = 3, .photometric = PHOTOMETRIC_MINISBLACK}));
  ASSERT_TRUE(image.accepted);
  EXPECT_FALSE(image.decoded);
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.depth, 32);
  EXPECT_EQ(image.source_depth, 3);
  for (size_t i = 0; i < image.layout.ByteSize(); ++i) {
    ASSERT_EQ(image.pixels[i], 0) << "byte " << i;
  }
}

TEST(TiffDecoderTest, OtherFormatsCutFilesAndHugeSizesAreRefused) {
  const Decoded wide = Decode(kTiffReaderRow, EncodeTiff({}, 40000, 1));
  EXPECT_FALSE(wide.accepted);
  EXPECT_EQ(wide.failure, LoadFailure::kTooLarge);
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_FALSE(Decode(kTiffReaderRow, png).accepted);
  const std::vector<uint8_t> file = EncodeTiff({});
  // libtiff writes the directory after the pixels; without it nothing opens.
  const std::vector<uint8_t> cut(file.begin(), file.begin() + 40);
  EXPECT_FALSE(Decode(kTiffReaderRow, cut).accepted);
}

}  // namespace
}  // namespace pixtrate::testing

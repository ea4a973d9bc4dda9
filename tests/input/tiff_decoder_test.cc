// The TIFF decoder, driven directly. Run: ctest -R TiffDecoder
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include "input/decoder_registry.h"
#include "tests/input/decoder_test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

struct TiffFixture {
  int compression = COMPRESSION_NONE;
  int samples = 3;
  int bits = 8;
  int photometric = PHOTOMETRIC_RGB;
  bool alpha = false;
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
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
  if (fixture.alpha) {
    const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const size_t row_bytes =
      (static_cast<size_t>(kWidth) * fixture.samples * fixture.bits + 7) / 8;
  std::vector<uint8_t> row(row_bytes);
  for (int y = 0; y < kHeight; ++y) {
    for (size_t i = 0; i < row_bytes; ++i) {
      row[i] = static_cast<uint8_t>(
          fixture.bits == 8 ? 40 * (i % fixture.samples) + 10 * y : 0x5A + y);
    }
    if (fixture.alpha) {
      for (int x = 0; x < kWidth; ++x)
        row[x * fixture.samples + fixture.samples - 1] = 255;
    }
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  unlink(path);
  return bytes;
}

TEST(TiffDecoderTest, RgbGivesOpaqueThirtyTwoBitPicture) {
  const Decoded image = Decode(TiffDecoder(), EncodeTiff({}));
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
      Decode(TiffDecoder(), EncodeTiff({.samples = 4, .alpha = true}));
  ASSERT_TRUE(alpha.decoded);
  EXPECT_EQ(alpha.source_depth, 32);
  EXPECT_EQ(alpha.Bgra(0, 0)[3], 255);
}

TEST(TiffDecoderTest, RowOrderFollowsTheFlag) {
  const std::vector<uint8_t> file = EncodeTiff({});
  const Decoded top_down = Decode(TiffDecoder(), file, 0);
  ASSERT_TRUE(top_down.decoded);
  // Stored row 0 is the top row (10 * 0 in red) without the flag.
  EXPECT_EQ(top_down.pixels[2], 0);
  EXPECT_EQ(top_down.pixels[top_down.layout.stride * 3 + 2], 30);
}

TEST(TiffDecoderTest, OldJpegAndOldDeflateCodesAreRefused) {
  // libtiff writes Deflate data under the old code 32946 as well.
  const Decoded deflate = Decode(
      TiffDecoder(), EncodeTiff({.compression = COMPRESSION_ADOBE_DEFLATE}));
  EXPECT_FALSE(deflate.accepted);
  EXPECT_EQ(deflate.failure, LoadFailure::kUnsupported);
  EXPECT_TRUE(
      Decode(TiffDecoder(), EncodeTiff({.compression = COMPRESSION_DEFLATE}))
          .decoded);

  const auto folder = CorpusFolder("tiff");
  if (!folder) GTEST_SKIP() << "no TIFF corpus at " << PIXTRATE_CORPUS_DIR;
  int old_jpeg = 0;
  for (const fs::path& file : FilesBelow(*folder)) {
    if (file.filename().string().starts_with("ojpeg")) {
      SCOPED_TRACE(file.string());
      EXPECT_FALSE(Decode(TiffDecoder(), ReadFileBytes(file)).accepted);
      ++old_jpeg;
    }
  }
  EXPECT_GT(old_jpeg, 0);
}

TEST(TiffDecoderTest, PixelsTheRgbaReaderCannotTakeGiveTransparentBlack) {
  // 3-bit samples open fine, but libtiff's RGBA reader has no route for them.
  const Decoded image = Decode(
      TiffDecoder(),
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
  const Decoded wide = Decode(TiffDecoder(), EncodeTiff({}, 40000, 1));
  EXPECT_FALSE(wide.accepted);
  EXPECT_EQ(wide.failure, LoadFailure::kTooLarge);
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_FALSE(Decode(TiffDecoder(), png).accepted);
  const std::vector<uint8_t> file = EncodeTiff({});
  // libtiff writes the directory after the pixels; without it nothing opens.
  const std::vector<uint8_t> cut(file.begin(), file.begin() + 40);
  EXPECT_FALSE(Decode(TiffDecoder(), cut).accepted);
}

TEST(TiffDecoderTest, OpaqueEightBitFilesMatchAnIndependentDecoder) {
  const auto folder = CorpusFolder("tiff");
  if (!folder) GTEST_SKIP() << "no TIFF corpus at " << PIXTRATE_CORPUS_DIR;
  // Pillow leaves the orientation tag to its caller; libtiff applies it.
  const std::vector<fs::path> files =
      FilesBelow(*folder, {"fuzz", "orientation"});
  const auto references = PillowReferences(files);
  if (!references) GTEST_SKIP() << "Pillow is not available";
  int compared = 0;
  for (const fs::path& file : files) {
    const auto it = references->find(file);
    // libtiff's RGBA reader premultiplies alpha and maps other sample depths
    // its own way, so only opaque files of 1 to 8 bits compare exactly.
    if (it == references->end()) continue;
    const std::string& mode = it->second.mode;
    if (mode != "RGB" && mode != "L" && mode != "P" && mode != "1") continue;
    SCOPED_TRACE(file.string() + " mode " + mode);
    const Decoded ours = Decode(TiffDecoder(), ReadFileBytes(file));
    // Files libtiff's RGBA reader refuses (Pillow reads some of them on its
    // own) give transparent black, tested above.
    if (!ours.decoded || ours.source_depth > 24 || ours.source_depth == 16) {
      continue;
    }
    ASSERT_EQ(ours.width, it->second.width);
    ASSERT_EQ(ours.height, it->second.height);
    EXPECT_LE(LargestDifference(ours, it->second, true), 2);
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

TEST(TiffDecoderTest, EveryCorpusFileIsReadOrRefusedWithoutHarm) {
  const auto folder = CorpusFolder("tiff");
  if (!folder) GTEST_SKIP() << "no TIFF corpus at " << PIXTRATE_CORPUS_DIR;
  int accepted = 0;
  for (const fs::path& file : FilesBelow(*folder)) {
    accepted += Decode(TiffDecoder(), ReadFileBytes(file)).accepted;
  }
  EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace pixtrate::testing

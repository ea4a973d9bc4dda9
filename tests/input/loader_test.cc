// SPDX-License-Identifier: MIT
// The loader: the order of the readers, content over names, slots and
// failure reasons. Run: ctest -R Loader
#include "input/loader.h"

#include <fcntl.h>
#include <unistd.h>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

// A 1 x 1 24-bit BMP of `size` bytes, its pixel at `offset`.
Bytes BmpOfSize(uint32_t size, ColorValue color, uint32_t offset = 54) {
  return MakeBmp({.pixels = {static_cast<uint8_t>(BlueOf(color)),
                             static_cast<uint8_t>(GreenOf(color)),
                             static_cast<uint8_t>(RedOf(color)), 0},
                  .pixel_offset = offset,
                  .file_size = size});
}

TEST(LoaderTest, ReadersAreTriedInTheirFixedOrder) {
  const std::vector<std::string_view> expected = {
      "BMP",       "ICO",  "JPEG 2000 codestream",
      "JPEG 2000", "JPEG", "PNG",
      "TIFF",      "GIF",  "WebP",
      "TGA"};
  EXPECT_EQ(ReaderOrder(), expected);
  std::vector<std::string_view> table;
  for (const ImageDecoder* reader : ReaderTable())
    table.push_back(reader->name);
  EXPECT_EQ(table, expected);
}

// A BMP file whose byte 2 (the low byte of its size) is 10 also passes for
// a run-length TGA file (here 1 x 40 pixels); the BMP reader comes first and
// takes it.
TEST(LoaderTest, EarlierReadersWinOverTga) {
  const Bytes bmp = BmpOfSize(0x1010A, 0x123456, 0x10036);
  ASSERT_EQ(bmp[2], 10);
  ASSERT_TRUE(Decode(kTgaReaderRow, bmp).accepted);
  EXPECT_TRUE(CheckLoaded(LoadBytes(bmp), 1, 1, 24, 24, {{0, 0, 0x123456}}));
}

// The content decides, not the name: a PNG file named .jpg, a BMP named
// .tga, a TGA named .png.
TEST(LoaderTest, ContentDecidesNotTheName) {
  const auto folder = CorpusFolder("png");
  if (!folder) GTEST_SKIP() << "no PNG corpus";
  const Bytes png = ReadFileBytes(*folder / "pngsuite" / "basn6a08.png");
  const Decoded alone = Decode(kPngReaderRow, png);
  ASSERT_TRUE(alone.decoded);
  const auto image = LoadBytes(png, nullptr, "picture.jpg");
  ASSERT_TRUE(CheckLoaded(image, alone.width, alone.height, alone.depth,
                          alone.source_depth,
                          {{5, 7,
                            MakeColor(alone.Bgra(5, 7)[2], alone.Bgra(5, 7)[1],
                                      alone.Bgra(5, 7)[0]),
                            alone.Bgra(5, 7)[3]}}));
  EXPECT_TRUE(CheckLoaded(LoadBytes(BmpOfSize(58, 0xABCDEF), nullptr, "a.tga"),
                          1, 1, 24, 24, {{0, 0, 0xABCDEF}}));
}

TEST(LoaderTest, FailuresEmptyTheSlotAndKeepAReason) {
  ImageTable table;
  const auto good = WriteTempFile("good.bmp", BmpOfSize(58, 0x00FF00));
  const auto junk = WriteTempFile("junk.png", Bytes(100, 0x55));
  const auto empty = WriteTempFile("empty.bmp", Bytes{});
  const struct {
    std::string path;
    LoadFailure failure;
    std::string_view reason;
  } cases[] = {
      {"/nonexistent/picture.bmp", LoadFailure::kNotFound,
       "No such file or directory"},
      {junk.string(), LoadFailure::kNotRecognised, "not a recognised image"},
      {empty.string(), LoadFailure::kNotRecognised, "not a recognised image"},
      {junk.parent_path().string(), LoadFailure::kUnreadable, "Is a directory"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(LoadImageFile(table, SourceImage, good.string()));
    EXPECT_TRUE(table.ImageExists(SourceImage));
    LoadFailure failure = LoadFailure::kNone;
    EXPECT_FALSE(LoadImageFile(table, SourceImage, c.path, &failure)) << c.path;
    EXPECT_FALSE(table.ImageExists(SourceImage)) << c.path;
    EXPECT_EQ(failure, c.failure) << c.path;
    EXPECT_EQ(DescribeLoadFailure(failure), c.reason);
  }
  EXPECT_EQ(DescribeLoadFailure(LoadFailure::kTooLarge), "too large");
}

TEST(LoaderTest, LoadFillsTheSlotRecord) {
  ImageTable table;
  const auto path = WriteTempFile("slot.bmp", BmpOfSize(58, 0x0000FF));
  const NativeImage native = LoadImageFile(table, 3, path.string());
  ASSERT_TRUE(native);
  EXPECT_EQ(native.layout.width, 1);
  EXPECT_EQ(native.layout.depth, 24);
  EXPECT_EQ(table.Find(3)->source_depth, 24);
  EXPECT_EQ(table.OpenPixelAccess(3).ReadPixel(0, 0), 0x0000FFu);
}

// Whatever a decoder accepts, the loader refuses sides outside the image
// record and pictures beyond the pixel budget before allocating them.
TEST(LoaderTest, PictureSizesAreGuarded) {
  Bytes tga(18, 0);
  tga[2] = 2;
  tga[16] = 24;
  const struct {
    int width, height;
    LoadFailure failure;
  } cases[] = {{0, 10, LoadFailure::kBadHeader},
               {32768, 1, LoadFailure::kTooLarge},
               {32767, 8193, LoadFailure::kTooLarge}};
  for (const auto& c : cases) {
    tga[12] = static_cast<uint8_t>(c.width),
    tga[13] = static_cast<uint8_t>(c.width >> 8);
    tga[14] = static_cast<uint8_t>(c.height),
    tga[15] = static_cast<uint8_t>(c.height >> 8);
    LoadFailure failure;
    EXPECT_FALSE(LoadBytes(tga, &failure)) << c.width << "x" << c.height;
    EXPECT_EQ(failure, c.failure) << c.width << "x" << c.height;
  }
}

// Standard error, captured into a file while the object lives.
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const auto path = WriteTempFile("stderr.txt", Bytes{});
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    dup2(fd, 2);
    close(fd);
    path_ = path;
  }
  ~CapturedStderr() { Restore(); }
  std::string Text() {
    Restore();
    const Bytes bytes = ReadFileBytes(path_);
    return {bytes.begin(), bytes.end()};
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  std::filesystem::path path_;
};

// Every corpus file, of every format, loads or is refused with a reason, and
// the libraries print nothing on the way: a load that fails is reported in
// one line by the caller, a partial one not at all. Under the sanitizers
// this is also the check that no file does harm through the loader.
TEST(LoaderTest, CorpusFilesLoadOrAreRefusedWithoutLibraryMessages) {
  if (!CorpusFolder("bmp")) GTEST_SKIP() << "no corpus";
  std::vector<std::string> problems;
  CapturedStderr captured;
  for (const auto& file :
       FilesBelow(std::filesystem::path(PIXTRATE_CORPUS_DIR))) {
    LoadFailure failure = LoadFailure::kNone;
    const auto image = LoadImage(file.string(), &failure);
    if (image ? image->depth != 24 && image->depth != 32
              : failure == LoadFailure::kNone) {
      problems.push_back(file.string());
    }
  }
  const std::string messages = captured.Text();
  EXPECT_EQ(messages, "");
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace pixtrate::testing

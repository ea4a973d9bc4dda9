// SPDX-License-Identifier: MIT
// The JPEG decoder, driven directly. Run: ctest -R JpegDecoder
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// The tests fill this by position, as in {JCS_RGB, JCS_YCbCr, true, 64, 64}, so the order of the
// fields matters.
struct JpegFixture {
  J_COLOR_SPACE input;   // colour space of the samples handed over
  J_COLOR_SPACE stored;  // colour space written into the file
  bool adobe_marker = true;
  int width = 48;
  int height = 32;
};

// Encodes a picture whose every pixel is `pixel` except for a gradient in
// the first sample, which gives the truncation test rows to tell apart.
std::vector<uint8_t> EncodeJpeg(const JpegFixture& fixture,
                                std::vector<uint8_t> pixel, bool gradient) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  // The error handler is set before the compressor is created, because creation can already report
  // errors through it. The standard handler ends the process on a fatal error, so no return codes
  // are checked below.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one and may replace it as the file grows. Pointer and
  // size are final only after jpeg_finish_compress, and the caller then has to free the buffer.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  const int components = static_cast<int>(pixel.size());
  cinfo.image_width = fixture.width;
  cinfo.image_height = fixture.height;
  cinfo.input_components = components;
  cinfo.in_color_space = fixture.input;
  // The order counts: the defaults depend on in_color_space and choose a stored colour space
  // themselves, which the next call replaces. That call also resets write_Adobe_marker, so the
  // fixture's choice has to follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, fixture.stored);
  cinfo.write_Adobe_marker = fixture.adobe_marker;
  // Quality 100 brings the quantisation steps down to 1, which keeps the loss small enough for the
  // tolerance of 2 in the checks.
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(fixture.width) * components);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < fixture.width; ++x) {
      for (int c = 0; c < components; ++c) row[x * components + c] = pixel[c];
      if (gradient) {
        // Row y gets 4 * y, so row 31 holds 124 and row 63 holds 252. From row 64 on the value
        // would wrap round to 0.
        row[x * components] = static_cast<uint8_t>(cinfo.next_scanline * 4);
      }
    }
    JSAMPROW pointer = row.data();
    // This call advances next_scanline, which both ends the loop and sets the next row's gradient
    // value.
    jpeg_write_scanlines(&cinfo, &pointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

// Takes the wanted colour as red, green, blue and compares it with bytes stored blue first. The
// tolerance of 2 absorbs rounding in the colour conversion and the transform.
void ExpectNear(const std::array<uint8_t, 4>& bgra, int r, int g, int b) {
  EXPECT_NEAR(bgra[2], r, 2);
  EXPECT_NEAR(bgra[1], g, 2);
  EXPECT_NEAR(bgra[0], b, 2);
}

TEST(JpegDecoderTest, GreyscaleGivesEqualChannelsAndSourceDepth24) {
  const Decoded image = Decode(
      kJpegReaderRow, EncodeJpeg({JCS_GRAYSCALE, JCS_GRAYSCALE}, {90}, true));
  ASSERT_TRUE(image.decoded);
  EXPECT_EQ(image.depth, 24);
  // The file holds one component per pixel, yet the reader is expected to report 24.
  EXPECT_EQ(image.source_depth, 24);
  for (int y = 0; y < image.height; ++y) {
    const auto bgra = image.Bgra(5, y);
    EXPECT_EQ(bgra[0], bgra[1]);
    EXPECT_EQ(bgra[1], bgra[2]);
    EXPECT_NEAR(bgra[2], y * 4, 2);
  }
}

TEST(JpegDecoderTest, ColourArrivesAsBgr) {
  const Decoded image = Decode(
      kJpegReaderRow, EncodeJpeg({JCS_RGB, JCS_YCbCr}, {200, 60, 20}, false));
  ASSERT_TRUE(image.decoded);
  EXPECT_EQ(image.width, 48);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.source_depth, 24);
  // The three samples differ widely, so a swap of red and blue would miss the tolerance.
  ExpectNear(image.Bgra(10, 10), 200, 60, 20);
}

TEST(JpegDecoderTest, CmykAndYcckConvertToRgb) {
  struct Case {
    const char* name;
    JpegFixture fixture;
    std::vector<uint8_t> cmyk;
  };
  // All three are magenta: Adobe's files store 255 - ink.
  const Case cases[] = {
      {"CMYK, Adobe", {JCS_CMYK, JCS_CMYK, true}, {255, 0, 255, 255}},
      {"CMYK, plain", {JCS_CMYK, JCS_CMYK, false}, {0, 255, 0, 0}},
      {"YCCK, Adobe", {JCS_CMYK, JCS_YCCK, true}, {255, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded image =
        Decode(kJpegReaderRow, EncodeJpeg(c.fixture, c.cmyk, false));
    ASSERT_TRUE(image.decoded);
    EXPECT_EQ(image.depth, 24);
    EXPECT_EQ(image.source_depth, 32);
    // With the marker, 255, 0, 255, 255 means inks 0, 255, 0, 0: full magenta, which leaves red
    // and blue at 255 and green at 0. The plain file states those inks directly.
    ExpectNear(image.Bgra(3, 3), 255, 0, 255);
    // The last pixel of the 48 x 32 picture, so the conversion has to reach the far corner.
    ExpectNear(image.Bgra(47, 31), 255, 0, 255);
  }
}

TEST(JpegDecoderTest, TruncatedFileDecodesToItsEnd) {
  const std::vector<uint8_t> file =
      EncodeJpeg({JCS_RGB, JCS_YCbCr, true, 64, 64}, {10, 100, 200}, true);
  const Decoded whole = Decode(kJpegReaderRow, file);
  ASSERT_TRUE(whole.decoded);
  // The kept half also carries the headers, so it has less than half of the picture data. That is
  // why only the first 8 of 64 rows are compared.
  const std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() / 2);
  const Decoded half = Decode(kJpegReaderRow, cut);
  ASSERT_TRUE(half.accepted);
  EXPECT_EQ(half.width, 64);
  EXPECT_EQ(half.height, 64);
  ASSERT_TRUE(half.pixels);
  // The first band of rows was complete in the cut file.
  for (int y = 0; y < 8; ++y) {
    // Compared exactly with the whole file's decode and not with the source samples, since both
    // decodes share the same encoding loss.
    EXPECT_EQ(half.Bgra(20, y), whole.Bgra(20, y)) << "row " << y;
  }
}

TEST(JpegDecoderTest, BadInputIsRefusedWithAReason) {
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_FALSE(Decode(kJpegReaderRow, png).accepted);
  // Starts like a JPEG but ends before any header, so the expected reason is a bad header.
  const uint8_t only_soi[] = {0xFF, 0xD8, 0xFF};
  const Decoded empty = Decode(kJpegReaderRow, only_soi);
  EXPECT_FALSE(empty.accepted);
  EXPECT_EQ(empty.failure, LoadFailure::kBadHeader);
  const std::vector<uint8_t> file =
      EncodeJpeg({JCS_RGB, JCS_YCbCr}, {1, 2, 3}, false);
  // The frame header (after FF C0, length, precision) holds height, width.
  size_t frame = 0;
  // The bound keeps the bytes patched below, up to frame + 8, inside the file. If no marker is
  // found, the loop stops at the bound and the assertion after it fails.
  while (frame + 9 < file.size() &&
         !(file[frame] == 0xFF && file[frame + 1] == 0xC0)) {
    ++frame;
  }
  ASSERT_LT(frame + 9, file.size());
  struct SizeCase {
    int height, width;
    LoadFailure failure;
  };
  for (const SizeCase& c : {SizeCase{0, 48, LoadFailure::kBadHeader},
                            SizeCase{32, 40000, LoadFailure::kTooLarge}}) {
    std::vector<uint8_t> patched = file;
    // Sizes are stored high byte first: width 40000 is 0x9C40, written as 0x9C, 0x40. Nothing else
    // in the file changes, so the size alone decides the outcome.
    patched[frame + 5] = static_cast<uint8_t>(c.height >> 8);
    patched[frame + 6] = static_cast<uint8_t>(c.height);
    patched[frame + 7] = static_cast<uint8_t>(c.width >> 8);
    patched[frame + 8] = static_cast<uint8_t>(c.width);
    const Decoded image = Decode(kJpegReaderRow, patched);
    EXPECT_FALSE(image.accepted) << c.width << " x " << c.height;
    EXPECT_EQ(image.failure, c.failure) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// The PNG decoder, driven directly. Run: ctest -R PngDecoder
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "input/decode_sequence.h"
#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// Builds small PNG files in memory with libpng, decodes them and checks size, depth, colours and
// alpha, and what becomes of damaged, cut or oversized files. EncodePng turns a PngFixture into a
// picture with predictable samples, so tests can state expected pixels as numbers; EncodeStoredPng
// makes uncompressed noise, so a cut at a share of the file loses a similar share of the rows.
// Both return an empty vector when libpng fails. Most tests go through Decode; the one about
// shortfall texts calls RunDecoder for the full outcome. The interlace test alone needs corpus
// files and is skipped without them.
struct PngFixture {
  int color_type;
  int bit_depth;
  bool trns;
  bool interlaced = false;
};

// libpng calls this many times per file, so each piece is appended. The io pointer is the output
// vector handed to png_set_write_fn, which must outlive the write struct.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A 4 x 2 picture whose samples walk through the depth's values; the
// transparency chunk, when asked for, makes sample value 1 (or palette
// entry 1) transparent.
std::vector<uint8_t> EncodePng(const PngFixture& fixture) {
  constexpr int kWidth = 4, kHeight = 2;
  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this must be set before the calls that can
  // fail. The branch frees both structs, and the empty result tells the caller that encoding
  // failed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, fixture.bit_depth,
               fixture.color_type,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The samples never exceed 3, so four entries cover every index and also fit the 2-bit palette
  // exactly. The channels of entries 1 to 3 differ, so swapped red and blue would show.
  png_color palette[4] = {
      {0, 0, 0}, {200, 10, 20}, {30, 200, 40}, {50, 60, 250}};
  if (fixture.color_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette, 4);
  }
  if (fixture.trns) {
    // One call serves both forms of the chunk. A palette picture uses the alpha list: entry 0
    // opaque, entry 1 clear, and entries 2 and 3, which have no alpha listed, opaque. Grey and RGB
    // pictures use the single colour in value instead.
    png_byte alpha[2] = {255, 0};
    png_color_16 value{};
    value.gray = value.red = value.green = value.blue = 1;
    png_set_tRNS(png, info, alpha, 2, &value);
  }
  // Writes the header, palette and transparency chunks, so all of them must be set before this
  // call.
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  // Starts as zeros, which the packing of samples below 8 bits relies on, because it ORs into the
  // bytes.
  std::vector<uint8_t> rows(row_bytes * kHeight);
  const int max = (1 << fixture.bit_depth) - 1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        // Samples run through 0 to 3, or 0 and 1 at 1 bit, where max is 1 and the modulus 2. In
        // RGB, pixel (1, 0) gets 1, 2, 3; neighbouring channels always differ, so no RGB pixel
        // equals the transparent colour 1, 1, 1.
        int value = (x + y * kWidth + c) % (std::min(max, 3) + 1);
        // Gives the two bytes different contents. The extra 0xAB makes red 1 into 0x12DF, whose
        // high byte is 0x12 but which would round to 0x13 when scaled to 8 bits, so keeping the
        // high byte and rounding can be told apart. The largest result, 0x3747, still fits 16
        // bits.
        if (fixture.bit_depth == 16)
          value = value * 0x1234 + (c == 0 ? 0xAB : 0);
        const int index = x * channels + c;
        uint8_t* row = rows.data() + y * row_bytes;
        if (fixture.bit_depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[2 * index] = static_cast<uint8_t>(value >> 8);
          row[2 * index + 1] = static_cast<uint8_t>(value);
        } else if (fixture.bit_depth == 8) {
          row[index] = static_cast<uint8_t>(value);
        } else {
          // The leftmost sample goes into the highest bits. At 2 bits a byte holds 4 samples:
          // index 1 is shifted by 8 - 2 * 2 = 4, and a row of 0, 1, 2, 3 packs into 0x1B.
          const int per_byte = 8 / fixture.bit_depth;
          const int shift = 8 - fixture.bit_depth * (index % per_byte + 1);
          row[index / per_byte] |= static_cast<uint8_t>(value << shift);
        }
      }
    }
  }
  // png_write_image wants one pointer per row and makes the interlace passes itself. The pointers
  // lead into rows, which must not be resized after this.
  std::vector<png_bytep> pointers;
  for (int y = 0; y < kHeight; ++y)
    pointers.push_back(rows.data() + y * row_bytes);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A picture of noise stored without compression, so that the file's bytes
// follow the rows (or, interlaced, the passes) in order.
std::vector<uint8_t> EncodeStoredPng(int width, int height, bool interlaced) {
  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  // Level 0 stores the data as it is. At 64 x 64 a plain file holds 64 rows of 193 bytes, one
  // filter byte and 192 sample bytes each, plus a little framing.
  png_set_compression_level(png, 0);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The cast comes first so that the product is computed in size_t rather than int.
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  uint32_t state = 1;
  for (uint8_t& value : rows) {
    // A fixed seed gives the same picture in every run, and the unsigned arithmetic wraps by
    // definition. The first state is 1103527590, which yields the byte 199.
    state = state * 1103515245 + 12345;
    // Since no sample is 0, a black pixel in a decoded picture can only be one that was never
    // filled in.
    value = static_cast<uint8_t>(state >> 16) | 1;  // never 0
  }
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    pointers.push_back(rows.data() + static_cast<size_t>(y) * width * 3);
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct DepthCase {
  const char* name;
  PngFixture fixture;
  int depth;
  // For palette and grey files this is the bit depth of one sample, so 16-bit grey gives 16; for
  // RGB and RGBA it is 24 or 32 even when the samples have 16 bits.
  int source_depth;
  bool value_one_transparent;  // the chunk shows as alpha 0 on value 1
};

// The chunk leads to a 32-bit picture for palettes and for grey below 8 bits. Grey of 8 or 16 bits
// and RGB stay at 24 with the chunk present, while files with an alpha channel of their own give
// 32.
TEST(PngDecoderTest, DepthFollowsColourTypeAndTransparencyChunk) {
  const DepthCase cases[] = {
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8, false}, 24, 8, false},
      {"palette 2-bit + tRNS", {PNG_COLOR_TYPE_PALETTE, 2, true}, 32, 2, true},
      {"palette 8-bit + tRNS", {PNG_COLOR_TYPE_PALETTE, 8, true}, 32, 8, true},
      {"grey 1-bit + tRNS", {PNG_COLOR_TYPE_GRAY, 1, true}, 32, 1, true},
      {"grey 2-bit + tRNS", {PNG_COLOR_TYPE_GRAY, 2, true}, 32, 2, true},
      {"grey 4-bit + tRNS", {PNG_COLOR_TYPE_GRAY, 4, true}, 32, 4, true},
      {"grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4, false}, 24, 4, false},
      {"grey 8-bit + tRNS", {PNG_COLOR_TYPE_GRAY, 8, true}, 24, 8, false},
      {"grey 16-bit + tRNS", {PNG_COLOR_TYPE_GRAY, 16, true}, 24, 16, false},
      {"grey+alpha 8-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, 32, 8, false},
      {"RGB 8-bit + tRNS", {PNG_COLOR_TYPE_RGB, 8, true}, 24, 24, false},
      {"RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16, false}, 24, 24, false},
      {"RGBA 8-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, 32, 32, false},
      {"RGBA 16-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false}, 32, 32, false},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = EncodePng(c.fixture);
    // Separates a failure of the encoder from one of the decoder.
    ASSERT_FALSE(file.empty());
    const Decoded image = Decode(kPngReaderRow, file);
    ASSERT_TRUE(image.accepted);
    EXPECT_TRUE(image.decoded);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.depth, c.depth);
    EXPECT_EQ(image.source_depth, c.source_depth);
    if (c.value_one_transparent) {
      // Pixel (1, 0) holds value 1 (palette entry 1), pixel (0, 0) value 0.
      EXPECT_EQ(image.Bgra(1, 0)[3], 0);
      // The opaque neighbour shows that alpha follows the value and is not 0 everywhere. Bgra
      // reads a stored alpha here, as these cases all expect depth 32.
      EXPECT_EQ(image.Bgra(0, 0)[3], 255);
    }
  }
}

TEST(PngDecoderTest, SamplesArriveAsBgrWithHighByteOfSixteenBits) {
  // Pixel (1, 0) of the 16-bit RGB picture: red 1 * 0x1234 + 0xAB, green
  // 2 * 0x1234, blue 3 * 0x1234 (see EncodePng).
  const Decoded rgb16 =
      Decode(kPngReaderRow, EncodePng({PNG_COLOR_TYPE_RGB, 16, false}));
  ASSERT_TRUE(rgb16.decoded);
  EXPECT_EQ(rgb16.Bgra(1, 0)[2], (0x1234 + 0xAB) >> 8);
  EXPECT_EQ(rgb16.Bgra(1, 0)[1], (2 * 0x1234) >> 8);
  EXPECT_EQ(rgb16.Bgra(1, 0)[0], (3 * 0x1234) >> 8);

  // Grey values repeat in all channels; 2-bit values widen to 0, 85, 170, 255.
  const Decoded grey =
      Decode(kPngReaderRow, EncodePng({PNG_COLOR_TYPE_GRAY, 2, false}));
  ASSERT_TRUE(grey.decoded);
  // Row 0 holds the values 0 to 3 in order, so the widened value at x is x * 255 / 3 = 85 * x.
  for (int x = 0; x < 4; ++x) {
    const auto bgra = grey.Bgra(x, 0);
    EXPECT_EQ(bgra[0], 85 * x);
    EXPECT_EQ(bgra[1], 85 * x);
    EXPECT_EQ(bgra[2], 85 * x);
  }
  // Palette entry 2 is (30, 200, 40); pixel (2, 0) holds it.
  const Decoded palette =
      Decode(kPngReaderRow, EncodePng({PNG_COLOR_TYPE_PALETTE, 8, false}));
  ASSERT_TRUE(palette.decoded);
  // The stored order is blue, green, red. The 255 is filled in by Bgra, as a palette without
  // transparency decodes to 24 bits.
  EXPECT_EQ(palette.Bgra(2, 0), (std::array<uint8_t, 4>{40, 200, 30, 255}));
}

TEST(PngDecoderTest, RowOrderFollowsTheFlag) {
  const std::vector<uint8_t> file = EncodePng({PNG_COLOR_TYPE_RGB, 8, false});
  const Decoded bottom_up = Decode(kPngReaderRow, file, RowsBottomUp);
  const Decoded top_down = Decode(kPngReaderRow, file, 0);
  ASSERT_TRUE(bottom_up.decoded && top_down.decoded);
  const size_t stride = bottom_up.layout.stride;
  EXPECT_EQ(std::memcmp(bottom_up.pixels.get(), top_down.pixels.get() + stride,
                        stride),
            0);
  EXPECT_EQ(std::memcmp(bottom_up.pixels.get() + stride, top_down.pixels.get(),
                        stride),
            0);
}

TEST(PngDecoderTest, InterlacedFilesGiveTheSamePixels) {
  const auto folder = CorpusFolder("png");
  if (!folder) GTEST_SKIP() << "no PNG corpus at " << PIXTRATE_CORPUS_DIR;
  const fs::path suite = *folder / "pngsuite";
  // Counted so that a folder without matching names can't pass the test by comparing nothing.
  int pairs = 0;
  for (const fs::path& interlaced : FilesBelow(suite)) {
    const std::string name = interlaced.filename().string();
    // In this suite the fourth letter tells the kinds apart: basi0g01.png is interlaced and
    // basn0g01.png is its plain twin. The length check comes first because name[3] and substr(4)
    // need it.
    if (name.size() < 4 || name[3] != 'i') continue;
    fs::path plain = interlaced;
    plain.replace_filename(name.substr(0, 3) + 'n' + name.substr(4));
    if (!fs::exists(plain)) continue;
    SCOPED_TRACE(name);
    const Decoded a = Decode(kPngReaderRow, ReadFileBytes(interlaced));
    const Decoded b = Decode(kPngReaderRow, ReadFileBytes(plain));
    ASSERT_TRUE(a.decoded && b.decoded);
    // Must hold before memcmp, which reads this many bytes from both buffers.
    ASSERT_EQ(a.layout.ByteSize(), b.layout.ByteSize());
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(std::memcmp(a.pixels.get(), b.pixels.get(), a.layout.ByteSize()),
              0);
    ++pairs;
  }
  // Every colour type and depth of the basic set has a pair.
  EXPECT_GE(pairs, 15);
}

// A file cut inside its pixel data keeps every row whose data is there: the
// top rows of a plain file; the even rows of an interlaced one, whose first
// six passes lie in the first half of the data, and none of the last pass's
// bottom rows.
TEST(PngDecoderTest, FileCutInItsPixelDataKeepsItsCompleteRows) {
  constexpr int kSide = 64;
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const std::vector<uint8_t> file = EncodeStoredPng(kSide, kSide, interlaced);
    ASSERT_FALSE(file.empty());
    const Decoded whole = Decode(kPngReaderRow, file);
    ASSERT_TRUE(whole.decoded);
    // Six tenths lies past the first half of the data and well before its end: about 38 of 64 rows
    // in a plain file, or six whole passes and a few rows of the seventh in an interlaced one.
    const std::vector<uint8_t> cut(file.begin(),
                                   file.begin() + file.size() * 6 / 10);
    const Decoded part = Decode(kPngReaderRow, cut);
    ASSERT_TRUE(part.accepted);
    // A cut file is accepted and has pixels, yet does not count as fully decoded.
    EXPECT_FALSE(part.decoded);
    ASSERT_EQ(part.width, kSide);
    ASSERT_EQ(part.height, kSide);
    ASSERT_TRUE(part.pixels);
    auto same_row = [&](int y) {
      for (int x = 0; x < kSide; ++x) {
        if (part.Bgra(x, y) != whole.Bgra(x, y)) return false;
      }
      return true;
    };
    auto black_row = [&](int y) {
      for (int x = 0; x < kSide; ++x) {
        const auto bgra = part.Bgra(x, y);
        if (bgra[0] != 0 || bgra[1] != 0 || bgra[2] != 0) return false;
      }
      return true;
    };
    // Only rows that are surely present are compared. Those near the cut, and the odd rows of the
    // interlaced file above the last, are left unchecked, since their state depends on where the
    // cut falls.
    for (int y = 0; y < kSide; ++y) {
      if (!interlaced && y < kSide / 2) {
        EXPECT_TRUE(same_row(y)) << "row " << y;
      } else if (interlaced && y % 2 == 0) {
        EXPECT_TRUE(same_row(y)) << "row " << y;
      }
    }
    // Row 63 is the last of the plain file and, being odd, belongs to the seventh pass of the
    // interlaced one, so its data is beyond the cut in both.
    EXPECT_TRUE(black_row(kSide - 1));
  }
}

// Rows from the top that two decodes of the same size have alike.
int SameRowsFromTheTop(const RasterImage& a, const RasterImage& b) {
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Rows 0 to y - 1 were alike, so y is their count and also the index of the first row that
      // differs. Alpha is not compared.
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) return y;
    }
  }
  return a.height;
}

// What a file cut short or broken lacks is put in words for the warnings:
// the rows not there of a plain file, the passes of an interlaced one; a
// whole file lacks nothing.
TEST(PngDecoderTest, CutOrBrokenFileSaysWhatIsMissing) {
  constexpr int kSide = 64;
  const std::vector<uint8_t> file = EncodeStoredPng(kSide, kSide, false);
  ASSERT_FALSE(file.empty());
  const DecodeOutcome whole = RunDecoder(kPngReaderRow, file, "whole.png");
  ASSERT_TRUE(whole.complete);
  EXPECT_EQ(whole.shortfall, "");

  const std::vector<uint8_t> cut(file.begin(),
                                 file.begin() + file.size() * 6 / 10);
  const DecodeOutcome part = RunDecoder(kPngReaderRow, cut, "cut.png");
  ASSERT_TRUE(part.image);
  // Measured from the pixels rather than fixed, so the expected text doesn't depend on the exact
  // file size. If 38 rows agree, the text must say rows 38 to 63.
  const int rows = SameRowsFromTheTop(*part.image, *whole.image);
  ASSERT_GT(rows, 0);
  ASSERT_LT(rows, kSide);
  EXPECT_EQ(part.shortfall, "is cut short: rows " + std::to_string(rows) +
                                " to 63 of 64 are missing");

  // A changed byte in the pixel data breaks its chunk's checksum.
  std::vector<uint8_t> broken = file;
  const auto idat =
      std::search(broken.begin(), broken.end(), "IDAT", "IDAT" + 4);
  ASSERT_NE(idat, broken.end());
  // Steps over the chunk type to about the middle of the remaining bytes. XOR with a non-zero
  // value is sure to change the byte.
  idat[4 + (broken.end() - idat) / 2] ^= 0x55;
  const DecodeOutcome damaged = RunDecoder(kPngReaderRow, broken, "bad.png");
  ASSERT_TRUE(damaged.image);
  EXPECT_TRUE(damaged.shortfall.starts_with("is damaged: rows "))
      << damaged.shortfall;

  const std::vector<uint8_t> interlaced = EncodeStoredPng(kSide, kSide, true);
  const DecodeOutcome passes = RunDecoder(
      kPngReaderRow, std::span(interlaced).first(interlaced.size() * 6 / 10),
      "cut.png");
  ASSERT_TRUE(passes.image);
  // The first incomplete pass depends on where the cut falls, so only the fixed start and end are
  // checked; 7 is the last Adam7 pass.
  EXPECT_TRUE(passes.shortfall.starts_with("is cut short: interlace passes ") &&
              passes.shortfall.ends_with(" to 7 are incomplete"))
      << passes.shortfall;
}

TEST(PngDecoderTest, OtherFormatsAndBadSizesAreRefused) {
  const uint8_t not_png[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  EXPECT_FALSE(Decode(kPngReaderRow, not_png).accepted);
  const std::vector<uint8_t> file = EncodePng({PNG_COLOR_TYPE_RGB, 8, false});
  // Sizes patched into the header (width at bytes 16..19, height at
  // 20..23), with the chunk's CRC (over bytes 12..28) made right again:
  // a side beyond 32767, and 20000 x 20000, more pixels than are read.
  struct SizeCase {
    uint32_t width, height;
  };
  for (const SizeCase& c : {SizeCase{40000, 2}, SizeCase{20000, 20000}}) {
    std::vector<uint8_t> patched = file;
    for (int i = 0; i < 4; ++i) {
      // PNG integers have the high byte first: 40000 is written as 00 00 9C 40.
      patched[16 + i] = static_cast<uint8_t>(c.width >> (24 - 8 * i));
      patched[20 + i] = static_cast<uint8_t>(c.height >> (24 - 8 * i));
    }
    // Covers the 4 type bytes and 13 header bytes, so the checksum sits at 29. With a stale one
    // the file could be refused for its checksum and the size limit would go untested.
    const uLong crc = crc32(0, patched.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
      patched[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    const Decoded image = Decode(kPngReaderRow, patched);
    EXPECT_FALSE(image.accepted) << c.width << " x " << c.height;
    EXPECT_EQ(image.failure, LoadFailure::kTooLarge);
  }
  // Twenty bytes end right after the width, inside the header chunk.
  const std::vector<uint8_t> cut(file.begin(), file.begin() + 20);
  EXPECT_FALSE(Decode(kPngReaderRow, cut).accepted);
}

}  // namespace
}  // namespace pixtrate::testing

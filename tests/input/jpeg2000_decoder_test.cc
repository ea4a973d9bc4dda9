// SPDX-License-Identifier: MIT
// The JPEG 2000 codestream and JP2 readers, driven directly. Run: ctest -R
// Jpeg2000
#include <gtest/gtest.h>
#include <openjpeg.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "input/jpeg2000_tile_parts.h"
#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

struct ComponentFixture {
  int precision = 8;
  bool is_signed = false;
  int dx = 1;
  int dy = 1;
  // Sample at the component's own column and row.
  std::function<int(int, int)> sample;
};

// Encodes a lossless raw codestream, or with OPJ_CODEC_JP2 a JP2 file, with
// OpenJPEG through a temporary file. A JP2 file of one or two components is
// grey, of three or four sRGB; of two or four its last component is alpha.
std::vector<uint8_t> EncodeJ2k(int width, int height,
                               const std::vector<ComponentFixture>& fixtures,
                               OPJ_CODEC_FORMAT format = OPJ_CODEC_J2K) {
  std::vector<opj_image_cmptparm_t> params(fixtures.size());
  for (size_t c = 0; c < fixtures.size(); ++c) {
    params[c] = {};
    params[c].dx = fixtures[c].dx;
    params[c].dy = fixtures[c].dy;
    params[c].w = (width + fixtures[c].dx - 1) / fixtures[c].dx;
    params[c].h = (height + fixtures[c].dy - 1) / fixtures[c].dy;
    params[c].prec = fixtures[c].precision;
    params[c].sgnd = fixtures[c].is_signed;
  }
  opj_image_t* image = opj_image_create(
      static_cast<OPJ_UINT32>(fixtures.size()), params.data(),
      fixtures.size() <= 2 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  image->x1 = width;
  image->y1 = height;
  if (format == OPJ_CODEC_JP2 && fixtures.size() % 2 == 0) {
    image->comps[fixtures.size() - 1].alpha = 1;
  }
  for (size_t c = 0; c < fixtures.size(); ++c) {
    for (OPJ_UINT32 y = 0; y < image->comps[c].h; ++y) {
      for (OPJ_UINT32 x = 0; x < image->comps[c].w; ++x) {
        image->comps[c].data[y * image->comps[c].w + x] =
            fixtures[c].sample(x, y);
      }
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // lossless
  parameters.cp_disto_alloc = 1;
  parameters.numresolution = 1;  // the pictures here are tiny
  parameters.tcp_mct = 0;        // each component stands on its own
  opj_codec_t* codec = opj_create_compress(format);
  opj_setup_encoder(codec, &parameters, image);
  char path[] = "/tmp/pixtrate-j2k-XXXXXX";
  close(mkstemp(path));
  opj_stream_t* stream = opj_stream_create_default_file_stream(path, OPJ_FALSE);
  const bool ok = opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  std::vector<uint8_t> bytes =
      ok ? ReadFileBytes(path) : std::vector<uint8_t>();
  unlink(path);
  return bytes;
}

ComponentFixture Flat(int value, int precision = 8) {
  return {precision, false, 1, 1, [value](int, int) { return value; }};
}

TEST(Jpeg2000DecoderTest, ThreeAndFourComponentsLoad) {
  const Decoded rgb = Decode(kJpeg2000ReaderRow,
                             EncodeJ2k(9, 5, {Flat(200), Flat(100), Flat(7)}));
  ASSERT_TRUE(rgb.decoded);
  EXPECT_EQ(rgb.width, 9);
  EXPECT_EQ(rgb.height, 5);
  EXPECT_EQ(rgb.depth, 24);
  EXPECT_EQ(rgb.source_depth, 24);
  EXPECT_EQ(rgb.Bgra(8, 4), (std::array<uint8_t, 4>{7, 100, 200, 255}));

  const Decoded rgba =
      Decode(kJpeg2000ReaderRow,
             EncodeJ2k(4, 4, {Flat(1), Flat(2), Flat(3), Flat(128)}));
  ASSERT_TRUE(rgba.decoded);
  EXPECT_EQ(rgba.depth, 32);
  EXPECT_EQ(rgba.source_depth, 32);
  EXPECT_EQ(rgba.Bgra(0, 0), (std::array<uint8_t, 4>{3, 2, 1, 128}));
}

// JP2 files go by the boxes: grey repeats in red, green and blue, and a
// second or fourth component is alpha.
TEST(Jpeg2000DecoderTest, Jp2FilesOfOneToFourComponentsLoad) {
  const ImageDecoder* jp2 = FindReader("jp2");
  ASSERT_NE(jp2, nullptr);
  const struct {
    const char* name;
    std::vector<ComponentFixture> components;
    int depth;
    std::array<uint8_t, 4> bgra;
  } cases[] = {
      {"grey", {Flat(90)}, 24, {90, 90, 90, 255}},
      {"grey and alpha", {Flat(90), Flat(40)}, 32, {90, 90, 90, 40}},
      {"RGB", {Flat(200), Flat(100), Flat(7)}, 24, {7, 100, 200, 255}},
      {"RGBA", {Flat(1), Flat(2), Flat(3), Flat(128)}, 32, {3, 2, 1, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file =
        EncodeJ2k(6, 3, c.components, OPJ_CODEC_JP2);
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(Decode(kJpeg2000ReaderRow, file).accepted)
        << "the codestream reader takes no boxes";
    const Decoded decoded = Decode(*jp2, file);
    ASSERT_TRUE(decoded.decoded);
    EXPECT_EQ(decoded.width, 6);
    EXPECT_EQ(decoded.height, 3);
    EXPECT_EQ(decoded.depth, c.depth);
    EXPECT_EQ(decoded.source_depth, 8 * static_cast<int>(c.components.size()));
    EXPECT_EQ(decoded.Bgra(5, 2), c.bgra);
    EXPECT_EQ(decoded.Bgra(0, 0), c.bgra);
  }
}

TEST(Jpeg2000DecoderTest, SamplesAreBroughtToEightBitsByPrecision) {
  // Red: 12 bits keep their top 8. Green: 4 bits scale up to 0..255. Blue:
  // signed 8 bits are offset by half their range.
  auto red = [](int x, int) { return 0xABC + x; };
  auto green = [](int x, int) { return x % 16; };
  auto blue = [](int x, int) { return x * 16 - 128; };
  const Decoded image =
      Decode(kJpeg2000ReaderRow, EncodeJ2k(16, 2,
                                           {{12, false, 1, 1, red},
                                            {4, false, 1, 1, green},
                                            {8, true, 1, 1, blue}}));
  ASSERT_TRUE(image.decoded);
  for (int x = 0; x < 16; ++x) {
    const auto bgra = image.Bgra(x, 1);
    EXPECT_EQ(bgra[2], (0xABC + x) >> 4) << "x " << x;
    EXPECT_EQ(bgra[1], (x % 16) * 17) << "x " << x;
    EXPECT_EQ(bgra[0], x * 16) << "x " << x;
  }
}

TEST(Jpeg2000DecoderTest, SubsampledComponentsCoverThePicture) {
  // Blue has one sample per 2 x 2 pixels, its value the sample's position.
  auto blue = [](int x, int y) { return 10 * x + 100 * y; };
  const Decoded image =
      Decode(kJpeg2000ReaderRow,
             EncodeJ2k(7, 5, {Flat(1), Flat(2), {8, false, 2, 2, blue}}));
  ASSERT_TRUE(image.decoded);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(image.Bgra(x, y)[0], 10 * (x / 2) + 100 * (y / 2))
          << "pixel " << x << ", " << y;
    }
  }
}

TEST(Jpeg2000DecoderTest, OtherComponentCountsAndBoxFilesAreRefused) {
  const std::vector<uint8_t> grey = EncodeJ2k(4, 4, {Flat(9)});
  const std::vector<uint8_t> grey_alpha = EncodeJ2k(4, 4, {Flat(9), Flat(9)});
  ASSERT_FALSE(grey.empty() || grey_alpha.empty());
  const Decoded refused = Decode(kJpeg2000ReaderRow, grey);
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.failure, LoadFailure::kUnsupported);
  EXPECT_FALSE(Decode(kJpeg2000ReaderRow, grey_alpha).accepted);
  const std::vector<uint8_t> file =
      EncodeJ2k(4, 4, {Flat(1), Flat(2), Flat(3)});
  ASSERT_TRUE(Decode(kJpeg2000ReaderRow, file).decoded);
  const Decoded wide = Decode(kJpeg2000ReaderRow,
                              EncodeJ2k(40000, 1, {Flat(1), Flat(2), Flat(3)}));
  EXPECT_FALSE(wide.accepted);
  EXPECT_EQ(wide.failure, LoadFailure::kTooLarge);
  EXPECT_FALSE(Decode(kJpeg2000ReaderRow, std::span(file).first(4)).accepted);

  const auto folder = CorpusFolder("j2k");
  if (!folder) GTEST_SKIP() << "no JPEG 2000 corpus at " << PIXTRATE_CORPUS_DIR;
  int box_files = 0;
  for (const fs::path& file : FilesBelow(*folder)) {
    if (file.extension() != ".jp2") continue;
    SCOPED_TRACE(file.string());
    EXPECT_FALSE(Decode(kJpeg2000ReaderRow, ReadFileBytes(file)).accepted);
    ++box_files;
  }
  EXPECT_GT(box_files, 5);
}

// A codestream cut short decodes as far as it goes, at its full size: one
// that lacks only its end marker gives the whole picture, one cut in half
// what its first half holds and black elsewhere.
TEST(Jpeg2000DecoderTest, CutCodestreamsLoadAtFullSize) {
  auto red = [](int x, int y) { return (x * 7 + y * 3) % 256; };
  auto green = [](int x, int y) { return (x * y) % 256; };
  auto blue = [](int x, int y) { return (x ^ y) % 256; };
  const std::vector<uint8_t> file = EncodeJ2k(
      96, 64,
      {{8, false, 1, 1, red}, {8, false, 1, 1, green}, {8, false, 1, 1, blue}});
  ASSERT_GT(file.size(), 100u);
  ASSERT_EQ(file[file.size() - 2], 0xFF);  // the end-of-codestream marker
  ASSERT_EQ(file[file.size() - 1], 0xD9);
  const Decoded whole = Decode(kJpeg2000ReaderRow, file);
  ASSERT_TRUE(whole.decoded);
  EXPECT_EQ(whole.Bgra(95, 63)[2], red(95, 63));

  const std::vector<uint8_t> no_end(file.begin(), file.end() - 2);
  const Decoded unended = Decode(kJpeg2000ReaderRow, no_end);
  ASSERT_TRUE(unended.accepted);
  ASSERT_EQ(unended.width, 96);
  ASSERT_EQ(unended.height, 64);
  EXPECT_EQ(std::memcmp(unended.pixels.get(), whole.pixels.get(),
                        whole.layout.ByteSize()),
            0);

  const std::vector<uint8_t> half(file.begin(), file.begin() + file.size() / 2);
  const Decoded cut = Decode(kJpeg2000ReaderRow, half);
  ASSERT_TRUE(cut.accepted);
  EXPECT_EQ(cut.width, 96);
  EXPECT_EQ(cut.height, 64);
  EXPECT_EQ(cut.depth, 24);
  ASSERT_TRUE(cut.pixels);
  // The components come one after the other: red lies wholly in the first
  // half, blue wholly in the second and comes out flat.
  int red_differences = 0, blue_values = 0;
  std::set<int> blues;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      red_differences += cut.Bgra(x, y)[2] != whole.Bgra(x, y)[2];
      blues.insert(cut.Bgra(x, y)[0]);
    }
  }
  blue_values = static_cast<int>(blues.size());
  EXPECT_EQ(red_differences, 0);
  EXPECT_EQ(blue_values, 1);
}

// Where a tile-part's length field lies and what it claims.
size_t PsotOffset(const std::vector<uint8_t>& file) {
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0x90) return i + 6;
  }
  return 0;
}

void WritePsot(std::vector<uint8_t>& file, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = value >> (24 - 8 * i);
}

// A tile-part claiming more than the file holds, cut short or lying, is
// found in codestreams and JP2 files, with the length that ends it there,
// also behind a damaged header segment that a walk over the markers'
// lengths would take past it; whole files and ones cut before their first
// tile-part have none.
TEST(Jpeg2000DecoderTest, OverlongTilePartsAreFound) {
  const std::vector<uint8_t> raw = EncodeJ2k(40, 30, {Flat(9), Flat(8)});
  const std::vector<uint8_t> boxed =
      EncodeJ2k(40, 30, {Flat(9), Flat(8)}, OPJ_CODEC_JP2);
  for (const auto* file : {&raw, &boxed}) {
    SCOPED_TRACE(file == &boxed ? "JP2" : "codestream");
    const size_t psot = PsotOffset(*file);
    ASSERT_GT(psot, 0u);
    EXPECT_TRUE(FindOverlongTileParts(*file).empty());
    const std::vector<uint8_t> cut(file->begin(), file->end() - 20);
    const auto found = FindOverlongTileParts(cut);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].offset, psot);
    EXPECT_EQ(found[0].length, cut.size() - (psot - 6));

    std::vector<uint8_t> lying = *file;
    WritePsot(lying, psot, 0xFC00007C);
    // An unknown marker whose length runs past the tile-part.
    const uint8_t unknown[] = {0xFF, 0x43, 0x64, 0x00};
    lying.insert(lying.begin() + (psot - 6), unknown, unknown + 4);
    const auto behind = FindOverlongTileParts(lying);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_EQ(behind[0].offset, psot + 4);
    EXPECT_EQ(behind[0].length, file->size() - (psot - 6));

    const std::vector<uint8_t> header_only(file->begin(),
                                           file->begin() + psot - 6);
    EXPECT_TRUE(FindOverlongTileParts(header_only).empty());
  }
}

// A whole file whose tile-part claims four gigabytes decodes as the file
// it is, without OpenJPEG asking for what the tile-part claims: with the
// address space held to 1 GB (outside the sanitizers, which reserve more
// for themselves) it still decodes.
TEST(Jpeg2000DecoderTest, ATilePartClaimingGigabytesDecodesInLittleMemory) {
  auto red = [](int x, int y) { return (x * 7 + y * 3) % 256; };
  const std::vector<uint8_t> file =
      EncodeJ2k(48, 32, {{8, false, 1, 1, red}, Flat(1), Flat(2)});
  std::vector<uint8_t> lying = file;
  WritePsot(lying, PsotOffset(lying), 0xFC00007C);
  const Decoded whole = Decode(kJpeg2000ReaderRow, file);
  const Decoded mended = Decode(kJpeg2000ReaderRow, lying);
  ASSERT_TRUE(whole.decoded);
  ASSERT_TRUE(mended.decoded);
  EXPECT_EQ(std::memcmp(mended.pixels.get(), whole.pixels.get(),
                        whole.layout.ByteSize()),
            0);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#else
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit limit{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &limit);
    _exit(Decode(kJpeg2000ReaderRow, lying).decoded ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

}  // namespace
}  // namespace pixtrate::testing

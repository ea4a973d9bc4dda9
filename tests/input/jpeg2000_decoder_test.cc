// The JPEG 2000 codestream decoder, driven directly. Run: ctest -R Jpeg2000
#include <gtest/gtest.h>
#include <openjpeg.h>
#include <unistd.h>

#include <functional>

#include "input/decoder_registry.h"
#include "tests/input/decoder_test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

struct ComponentSpec {
  int precision = 8;
  bool is_signed = false;
  int dx = 1;
  int dy = 1;
  // Sample at the component's own column and row.
  std::function<int(int, int)> sample;
};

// Encodes a lossless raw codestream with OpenJPEG through a temporary file.
std::vector<uint8_t> EncodeJ2k(int width, int height,
                               const std::vector<ComponentSpec>& specs) {
  std::vector<opj_image_cmptparm_t> params(specs.size());
  for (size_t c = 0; c < specs.size(); ++c) {
    params[c] = {};
    params[c].dx = specs[c].dx;
    params[c].dy = specs[c].dy;
    params[c].w = (width + specs[c].dx - 1) / specs[c].dx;
    params[c].h = (height + specs[c].dy - 1) / specs[c].dy;
    params[c].prec = specs[c].precision;
    params[c].sgnd = specs[c].is_signed;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(specs.size()),
                                        params.data(), OPJ_CLRSPC_SRGB);
  image->x1 = width;
  image->y1 = height;
  for (size_t c = 0; c < specs.size(); ++c) {
    for (OPJ_UINT32 y = 0; y < image->comps[c].h; ++y) {
      for (OPJ_UINT32 x = 0; x < image->comps[c].w; ++x) {
        image->comps[c].data[y * image->comps[c].w + x] = specs[c].sample(x, y);
      }
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // lossless
  parameters.cp_disto_alloc = 1;
  parameters.numresolution = 1;  // the pictures here are tiny
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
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

// Whether any component of the codestream's size marker has a horizontal or
// vertical separation other than 1.
bool IsSubsampled(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 42) return false;
  const size_t components = bytes[40] << 8 | bytes[41];
  for (size_t c = 0; c < components && 44 + 3 * c < bytes.size(); ++c) {
    if (bytes[43 + 3 * c] != 1 || bytes[44 + 3 * c] != 1) return true;
  }
  return false;
}

ComponentSpec Flat(int value, int precision = 8) {
  return {precision, false, 1, 1, [value](int, int) { return value; }};
}

TEST(Jpeg2000DecoderTest, ThreeAndFourComponentsLoad) {
  const Decoded rgb = Decode(Jpeg2000Decoder(),
                             EncodeJ2k(9, 5, {Flat(200), Flat(100), Flat(7)}));
  ASSERT_TRUE(rgb.decoded);
  EXPECT_EQ(rgb.width, 9);
  EXPECT_EQ(rgb.height, 5);
  EXPECT_EQ(rgb.depth, 24);
  EXPECT_EQ(rgb.source_depth, 24);
  EXPECT_EQ(rgb.Bgra(8, 4), (std::array<uint8_t, 4>{7, 100, 200, 255}));

  const Decoded rgba =
      Decode(Jpeg2000Decoder(),
             EncodeJ2k(4, 4, {Flat(1), Flat(2), Flat(3), Flat(128)}));
  ASSERT_TRUE(rgba.decoded);
  EXPECT_EQ(rgba.depth, 32);
  EXPECT_EQ(rgba.source_depth, 32);
  EXPECT_EQ(rgba.Bgra(0, 0), (std::array<uint8_t, 4>{3, 2, 1, 128}));
}

TEST(Jpeg2000DecoderTest, SamplesAreBroughtToEightBitsByPrecision) {
  // Red: 12 bits keep their top 8. Green: 4 bits scale up to 0..255. Blue:
  // signed 8 bits are offset by half their range.
  auto red = [](int x, int) { return 0xABC + x; };
  auto green = [](int x, int) { return x % 16; };
  auto blue = [](int x, int) { return x * 16 - 128; };
  const Decoded image =
      Decode(Jpeg2000Decoder(), EncodeJ2k(16, 2,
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
      Decode(Jpeg2000Decoder(),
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
  const Decoded refused = Decode(Jpeg2000Decoder(), grey);
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.failure, LoadFailure::kUnsupported);
  EXPECT_FALSE(Decode(Jpeg2000Decoder(), grey_alpha).accepted);
  const std::vector<uint8_t> file =
      EncodeJ2k(4, 4, {Flat(1), Flat(2), Flat(3)});
  ASSERT_TRUE(Decode(Jpeg2000Decoder(), file).decoded);
  EXPECT_FALSE(Decode(Jpeg2000Decoder(), std::span(file).first(4)).accepted);

  const auto folder = CorpusFolder("j2k");
  if (!folder) GTEST_SKIP() << "no JPEG 2000 corpus at " << PIXTRATE_CORPUS_DIR;
  int box_files = 0;
  for (const fs::path& file : FilesBelow(*folder)) {
    if (file.extension() != ".jp2") continue;
    SCOPED_TRACE(file.string());
    EXPECT_FALSE(Decode(Jpeg2000Decoder(), ReadFileBytes(file)).accepted);
    ++box_files;
  }
  EXPECT_GT(box_files, 5);
}

TEST(Jpeg2000DecoderTest,
     CodestreamsOfEightBitsAndMoreMatchAnIndependentDecoder) {
  const auto folder = CorpusFolder("j2k");
  if (!folder) GTEST_SKIP() << "no JPEG 2000 corpus at " << PIXTRATE_CORPUS_DIR;
  std::vector<fs::path> files;
  for (const fs::path& file : FilesBelow(*folder)) {
    if (file.extension() != ".jp2") files.push_back(file);
  }
  const auto references = PillowReferences(files);
  if (!references) GTEST_SKIP() << "Pillow is not available";
  int compared = 0;
  for (const fs::path& file : files) {
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    const Decoded ours = Decode(Jpeg2000Decoder(), bytes);
    const auto it = references->find(file);
    // Pillow takes subsampled colour for YCbCr and converts it, which a raw
    // codestream does not say; those files are checked by the tests above.
    if (!ours.accepted || it == references->end() || IsSubsampled(bytes)) {
      continue;
    }
    // Pillow shifts samples below 8 bits instead of scaling them; every
    // accepted file here has 8 bits or more.
    SCOPED_TRACE(file.string());
    ASSERT_EQ(ours.width, it->second.width);
    ASSERT_EQ(ours.height, it->second.height);
    EXPECT_EQ(LargestDifference(ours, it->second, ours.depth == 32), 0);
    ++compared;
  }
  // Among them signed samples (j2k32.j2k).
  EXPECT_GE(compared, 5);
}

}  // namespace
}  // namespace pixtrate::testing

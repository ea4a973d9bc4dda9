// SPDX-License-Identifier: MIT
// The WebP reader's first frame, through the loader with the one checker:
// lossless pixels exactly, lossy pixels as libwebp's own dwebp gives them,
// the alpha flag deciding the depth, the first frame of an animation on its
// canvas, files cut short and the size limits. Run: ctest -R WebpDecoder
#include <cstdlib>
#include <string>

#include "input/decode_sequence.h"
#include "input/reader_table.h"
#include "tests/input/animation_files.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

// A picture whose every pixel differs; alpha 255, or a pattern of 0, 128
// and 255 when `alpha`.
std::vector<uint8_t> Pattern(int width, int height, bool alpha) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pushed one by one: GCC 12 warns wrongly about inserting a list.
      rgba.push_back(static_cast<uint8_t>(x * 40));
      rgba.push_back(static_cast<uint8_t>(y * 50));
      rgba.push_back(static_cast<uint8_t>(100 + x * y));
      rgba.push_back(static_cast<uint8_t>(
          alpha ? (x + y) % 3 * 127 + (x + y) % 3 / 2 : 255));
    }
  }
  return rgba;
}

// Every pixel of the picture as probes: colour, and alpha where it counts.
std::vector<Probe> AllPixels(int width, int height,
                             const std::vector<uint8_t>& rgba, bool alpha) {
  std::vector<Probe> probes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
      probes.push_back({x, y, MakeColor(p[0], p[1], p[2]), alpha ? p[3] : -1});
    }
  }
  return probes;
}

TEST(WebpDecoderTest, LosslessPixelsAreExactAndAlphaDecidesTheDepth) {
  for (bool alpha : {false, true}) {
    const auto rgba = Pattern(6, 4, alpha);
    const Bytes webp =
        MakeWebp({.width = 6,
                  .height = 4,
                  .frames = {{.width = 6, .height = 4, .rgba = rgba}}},
                 /*animated=*/false);
    const int depth = alpha ? 32 : 24;
    EXPECT_TRUE(CheckLoaded(LoadBytes(webp), 6, 4, depth, depth,
                            AllPixels(6, 4, rgba, alpha)))
        << "alpha " << alpha;
  }
}

// Lossy pixels are libwebp's: dwebp, from the webp tools, decodes the same
// file to a PAM.
TEST(WebpDecoderTest, LossyPixelsAreWhatDwebpGives) {
  for (bool alpha : {false, true}) {
    const Bytes webp = MakeLossyWebp(13, 7, Pattern(13, 7, alpha), alpha);
    const auto path = WriteTempFile("lossy.webp", webp);
    const auto pam = path.string() + ".pam";
    if (std::system(("dwebp -quiet -pam '" + path.string() + "' -o '" + pam +
                     "' 2>/dev/null")
                        .c_str()) != 0) {
      GTEST_SKIP() << "dwebp (Debian package webp) is not installed";
    }
    const auto reference = ReadPam(pam);
    ASSERT_TRUE(reference);
    const int depth = alpha ? 32 : 24;
    EXPECT_TRUE(CheckLoaded(LoadBytes(webp), 13, 7, depth, depth,
                            AllPixels(13, 7, reference->rgba, alpha)))
        << "alpha " << alpha;
  }
}

// The first frame of an animation, at its place on a larger canvas; the
// rest of the canvas is transparent, and later frames do not show.
TEST(WebpDecoderTest, FirstFrameOfAnAnimationOnItsCanvas) {
  const auto first = Pattern(2, 3, false);
  const Bytes webp = MakeWebp(
      {.width = 7,
       .height = 5,
       .frames = {{.left = 2, .top = 2, .width = 2, .height = 3, .rgba = first},
                  {.width = 7,
                   .height = 5,
                   .rgba = std::vector<uint8_t>(7 * 5 * 4, 200)}}});
  EXPECT_TRUE(
      CheckLoaded(LoadBytes(webp), 7, 5, 32, 32,
                  {{0, 0, 0, 0},
                   {1, 2, 0, 0},
                   {2, 2, MakeColor(first[0], first[1], first[2]), 255},
                   {3, 4, MakeColor(first[20], first[21], first[22]), 255},
                   {6, 4, 0, 0}}));
}

// A still file cut short keeps the rows it holds; one cut in its header is
// refused.
TEST(WebpDecoderTest, FileCutShortKeepsTheRowsItHolds) {
  const int width = 64, height = 64;
  std::vector<uint8_t> noise;
  for (int i = 0; i < width * height * 4; ++i) {
    noise.push_back(static_cast<uint8_t>(i * 7919 % 251));
  }
  Bytes webp = MakeLossyWebp(width, height, noise, false);
  const Decoded whole = Decode(kWebpReaderRow, webp);
  ASSERT_TRUE(whole.decoded);
  webp.resize(webp.size() * 2 / 3);
  const Decoded cut = Decode(kWebpReaderRow, webp);
  ASSERT_TRUE(cut.accepted);
  ASSERT_TRUE(cut.pixels);
  EXPECT_FALSE(cut.decoded);
  EXPECT_EQ(cut.Bgra(3, 0), whole.Bgra(3, 0));
  EXPECT_EQ(cut.Bgra(3, height - 1), (std::array<uint8_t, 4>{0, 0, 0, 255}))
      << "never decoded";
  webp.resize(20);
  EXPECT_FALSE(Decode(kWebpReaderRow, webp).accepted);
}

// What a file cut short lacks is put in words for the warnings: the rows
// of a still file, the frames of an animation, which are counted as far as
// they are whole. A header without picture data is refused: there is
// nothing to show.
TEST(WebpDecoderTest, CutFileSaysWhatIsMissingAndFramesAreCounted) {
  const int side = 64;
  std::vector<uint8_t> noise;
  for (int i = 0; i < side * side * 4; ++i) {
    noise.push_back(static_cast<uint8_t>(i * 7919 % 251));
  }
  Bytes still = MakeLossyWebp(side, side, noise, false);
  const DecodeOutcome whole = RunDecoder(kWebpReaderRow, still, "still.webp");
  ASSERT_TRUE(whole.complete);
  EXPECT_EQ(whole.shortfall, "");
  still.resize(still.size() * 2 / 3);
  const DecodeOutcome cut = RunDecoder(kWebpReaderRow, still, "cut.webp");
  ASSERT_TRUE(cut.image);
  int rows = 0;
  while (rows < side &&
         PixelAt(*cut.image, 3, rows) == PixelAt(*whole.image, 3, rows)) {
    ++rows;
  }
  ASSERT_GT(rows, 0);
  ASSERT_LT(rows, side);
  EXPECT_EQ(cut.shortfall, "is cut short: rows " + std::to_string(rows) +
                               " to 63 of 64 are missing");

  const WebpFrameFields frame = {
      .width = side,
      .height = side,
      .rgba = std::vector<uint8_t>(noise.begin(), noise.end())};
  const Bytes animation = MakeWebp(
      {.width = side, .height = side, .frames = {frame, frame, frame}});
  const DecodeOutcome all = RunDecoder(kWebpReaderRow, animation, "a.webp");
  EXPECT_EQ(all.shortfall, "");
  EXPECT_EQ(all.frame_count, 3);
  // Into the third frame: the first two are whole.
  const Bytes part(animation.begin(),
                   animation.end() - static_cast<long>(animation.size() / 6));
  const DecodeOutcome two = RunDecoder(kWebpReaderRow, part, "a.webp");
  ASSERT_TRUE(two.image);
  EXPECT_EQ(two.frame_count, 2);
  EXPECT_EQ(two.shortfall,
            "is cut short: any frames after frame 2 are missing or incomplete");

  const Bytes header_only = {'R', 'I', 'F', 'F', 22,  0,   0,  0,    'W',  'E',
                             'B', 'P', 'V', 'P', '8', 'X', 10, 0,    0,    0,
                             0,   0,   0,   0,   31,  0,   0,  0x50, 0x48, 0};
  const Decoded refused = Decode(kWebpReaderRow, header_only);
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.failure, LoadFailure::kBadHeader);
}

// The canvas is refused before anything of its size is allocated.
TEST(WebpDecoderTest, CanvasBeyondTheLimitsIsRefused) {
  Bytes webp = MakeWebp(
      {.width = 2,
       .height = 2,
       .frames = {{.width = 2, .height = 2, .rgba = Pattern(2, 2, true)},
                  {.width = 2, .height = 2, .rgba = Pattern(2, 2, true)}}});
  ASSERT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8X");
  // The canvas width minus 1, 24 bits at byte 24: 32768.
  webp[24] = 0xFF, webp[25] = 0x7F, webp[26] = 0;
  LoadFailure failure;
  EXPECT_FALSE(LoadBytes(webp, &failure));
  EXPECT_EQ(failure, LoadFailure::kTooLarge);
}

}  // namespace
}  // namespace pixtrate::testing

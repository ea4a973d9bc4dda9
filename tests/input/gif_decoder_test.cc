// SPDX-License-Identifier: MIT
// The GIF reader's first frame, through the loader with the one checker:
// the logical screen, transparency deciding the depth, frames smaller than
// the screen, local tables, interlacing, files cut short and the size
// limits. Run: ctest -R GifDecoder
#include <string>

#include "input/decode_sequence.h"
#include "input/reader_table.h"
#include "tests/input/animation_files.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

// Index (x + 2y) mod 8 at each pixel: every row and column differs.
std::vector<uint8_t> Ramp(int width, int height) {
  std::vector<uint8_t> indices;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) indices.push_back((x + 2 * y) % 8);
  }
  return indices;
}

TEST(GifDecoderTest, OpaqueFullFrameIs24BitWithTheTablesBits) {
  const Bytes gif =
      MakeGif({.width = 5,
               .height = 3,
               .palette = kPalette,
               .frames = {{.width = 5, .height = 3, .indices = Ramp(5, 3)}}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(gif), 5, 3, 24, 3,
                          {{0, 0, 0x000000},
                           {1, 0, 0xFF0000},
                           {4, 0, 0xFFFFFF},
                           {0, 1, 0x00FF00},
                           {4, 2, kPalette[0]},
                           {3, 2, kPalette[7]}}));
}

// Either kind of transparency makes a 32-bit picture: a transparent index
// (its pixels alpha 0), or a first frame that leaves part of the screen
// uncovered (transparent there).
TEST(GifDecoderTest, TransparencyMakesA32BitPicture) {
  const Bytes keyed = MakeGif({.width = 4,
                               .height = 2,
                               .palette = kPalette,
                               .frames = {{.width = 4,
                                           .height = 2,
                                           .indices = Ramp(4, 2),
                                           .transparent = 2}}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(keyed), 4, 2, 32, 3,
                          {{1, 0, 0xFF0000, 255},
                           {2, 0, 0x000000, 0},
                           {0, 1, 0x000000, 0},
                           {1, 1, 0x0000FF, 255}}));
  // A 2 x 2 frame at (3, 1) of a 6 x 4 screen, with a local table of its
  // own that replaces the global one.
  const Bytes small =
      MakeGif({.width = 6,
               .height = 4,
               .palette = kPalette,
               .frames = {{.left = 3,
                           .top = 1,
                           .width = 2,
                           .height = 2,
                           .indices = {0, 1, 2, 3},
                           .local_palette = {0x111111, 0x222222, 0x333333,
                                             0x444444}}}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(small), 6, 4, 32, 2,
                          {{0, 0, 0x000000, 0},
                           {2, 1, 0x000000, 0},
                           {3, 1, 0x111111, 255},
                           {4, 1, 0x222222, 255},
                           {3, 2, 0x333333, 255},
                           {4, 2, 0x444444, 255},
                           {5, 3, 0x000000, 0}}));
}

// An interlaced frame's rows are stored in four passes; each goes to its
// own row.
TEST(GifDecoderTest, InterlacedRowsGoToTheirPlaces) {
  const int height = 11;
  std::vector<Probe> probes;
  for (int y = 0; y < height; ++y) probes.push_back({0, y, kPalette[y % 8]});
  for (bool interlaced : {false, true}) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < height; ++y) {
      indices.insert(indices.end(), 3, static_cast<uint8_t>(y % 8));
    }
    const Bytes gif = MakeGif({.width = 3,
                               .height = height,
                               .palette = kPalette,
                               .frames = {{.width = 3,
                                           .height = height,
                                           .indices = indices,
                                           .interlaced = interlaced}}});
    EXPECT_TRUE(CheckLoaded(LoadBytes(gif), 3, height, 24, 3, probes))
        << "interlaced " << interlaced;
  }
}

// Only the first frame is the picture; later frames do not change it.
TEST(GifDecoderTest, LaterFramesDoNotChangeThePicture) {
  const Bytes gif =
      MakeGif({.width = 2,
               .height = 1,
               .palette = kPalette,
               .frames = {{.width = 2, .height = 1, .indices = {1, 2}},
                          {.width = 2, .height = 1, .indices = {3, 3}}}});
  EXPECT_TRUE(CheckLoaded(LoadBytes(gif), 2, 1, 24, 3,
                          {{0, 0, 0xFF0000}, {1, 0, 0x00FF00}}));
}

// A file cut short keeps the rows it holds, as a PNG does (giflib reads
// whole data blocks of up to 255 bytes, so the noise makes many); a file cut
// in its header is refused.
TEST(GifDecoderTest, FileCutShortKeepsTheRowsItHolds) {
  const int width = 64, height = 64;
  std::vector<uint8_t> indices;
  uint64_t noise = 1;
  for (int i = 0; i < width * height; ++i) {
    noise = noise * 6364136223846793005u + 1442695040888963407u;
    indices.push_back(static_cast<uint8_t>(noise >> 61));
  }
  Bytes gif = MakeGif(
      {.width = width,
       .height = height,
       .palette = kPalette,
       .frames = {{.width = width, .height = height, .indices = indices}}});
  gif.resize(gif.size() / 2);
  const Decoded cut = Decode(kGifReaderRow, gif);
  ASSERT_TRUE(cut.accepted);
  ASSERT_TRUE(cut.pixels);
  EXPECT_FALSE(cut.decoded);
  const auto top = cut.Bgra(5, 0);
  EXPECT_EQ(MakeColor(top[2], top[1], top[0]), kPalette[indices[5]]);
  const auto bottom = cut.Bgra(5, height - 1);
  EXPECT_EQ(MakeColor(bottom[2], bottom[1], bottom[0]), 0u) << "never decoded";
  gif.resize(11);
  EXPECT_FALSE(Decode(kGifReaderRow, gif).accepted);
}

// What a file cut short or broken lacks is put in words for the warnings,
// and the frames are counted as far as the file goes: the rows of a first
// frame cut short, the frame cut short, the end record missing, and bytes
// that are no record at all.
TEST(GifDecoderTest, CutFileSaysWhatIsMissingAndFramesAreCounted) {
  const int side = 64;
  std::vector<uint8_t> noise;
  uint64_t state = 1;
  for (int i = 0; i < side * side; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    noise.push_back(static_cast<uint8_t>(state >> 61));
  }
  Bytes still =
      MakeGif({.width = side,
               .height = side,
               .palette = kPalette,
               .frames = {{.width = side, .height = side, .indices = noise}}});
  const DecodeOutcome whole = RunDecoder(kGifReaderRow, still, "still.gif");
  ASSERT_TRUE(whole.image);
  still.resize(still.size() / 2);
  const DecodeOutcome cut = RunDecoder(kGifReaderRow, still, "cut.gif");
  ASSERT_TRUE(cut.image);
  int rows = 0;
  while (rows < side &&
         PixelAt(*cut.image, 0, rows) == PixelAt(*whole.image, 0, rows) &&
         PixelAt(*cut.image, 1, rows) == PixelAt(*whole.image, 1, rows)) {
    ++rows;
  }
  ASSERT_GT(rows, 0);
  EXPECT_EQ(cut.shortfall, "is cut short: in frame 1, rows " +
                               std::to_string(rows) +
                               " to 63 of 64 are missing");

  const GifFrameFields frame = {
      .width = 8,
      .height = 8,
      .indices = std::vector<uint8_t>(noise.begin(), noise.begin() + 64)};
  const Bytes animation = MakeGif({.width = 8,
                                   .height = 8,
                                   .palette = kPalette,
                                   .frames = {frame, frame, frame}});
  ASSERT_EQ(animation.back(), 0x3B);  // the end record
  Bytes no_end(animation.begin(), animation.end() - 1);
  Bytes in_frame_3(animation.begin(), animation.end() - 3);
  Bytes no_record = no_end;
  no_record.insert(no_record.end(), {0x99, 0, 0});
  const struct {
    const char* name;
    const Bytes& bytes;
    std::string shortfall;
  } cases[] = {
      {"whole", animation, ""},
      {"no end record", no_end,
       "is cut short: any frames after frame 3 are missing"},
      {"cut in frame 3", in_frame_3,
       "is cut short: frame 3 is incomplete, and any frames after it are "
       "missing"},
      {"no record after frame 3", no_record,
       "is damaged: any frames after frame 3 are missing"},
  };
  for (const auto& c : cases) {
    const DecodeOutcome outcome = RunDecoder(kGifReaderRow, c.bytes, "a.gif");
    ASSERT_TRUE(outcome.image) << c.name;
    EXPECT_EQ(outcome.shortfall, c.shortfall) << c.name;
    EXPECT_EQ(outcome.frame_count, 3) << c.name;
  }
}

// The screen is refused before anything of its size is allocated, and so
// is a frame beyond the pixel budget, which would be decoded row by row.
TEST(GifDecoderTest, SizesBeyondTheLimitsAreRefused) {
  const struct {
    int screen_width, screen_height, frame_width, frame_height;
    LoadFailure failure;
  } cases[] = {{32768, 1, 1, 1, LoadFailure::kTooLarge},
               {0, 1, 1, 1, LoadFailure::kBadHeader},
               {16, 16, 65535, 65535, LoadFailure::kTooLarge}};
  for (const auto& c : cases) {
    // One pixel of data: the sizes alone must decide.
    const Bytes gif =
        MakeGif({.width = c.screen_width,
                 .height = c.screen_height,
                 .palette = kPalette,
                 .frames = {{.width = 1, .height = 1, .indices = {1}}}});
    Bytes patched = gif;
    // The frame's width and height in its image descriptor, which follows
    // the screen descriptor, the global table and the control extension.
    const size_t descriptor = 13 + 3 * kPalette.size() + 8 + 5;
    ASSERT_EQ(patched[descriptor - 5], 0x2C);
    patched[descriptor] = static_cast<uint8_t>(c.frame_width);
    patched[descriptor + 1] = static_cast<uint8_t>(c.frame_width >> 8);
    patched[descriptor + 2] = static_cast<uint8_t>(c.frame_height);
    patched[descriptor + 3] = static_cast<uint8_t>(c.frame_height >> 8);
    LoadFailure failure;
    EXPECT_FALSE(LoadBytes(patched, &failure)) << c.screen_width;
    EXPECT_EQ(failure, c.failure) << c.screen_width << " " << c.frame_width;
  }
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// The frame reader: GIF frames composed as ImageMagick's `convert -coalesce`
// composes them (each disposal, transparency, small frames at offsets,
// local tables, interlacing), WebP frames as the container's rules compose
// them, delays, and the one frame of a still picture. Files are written and
// read back as users give them. Run: ctest -R FrameReader
#include "input/frame_reader.h"

#include <iostream>

#include "input/loader.h"
#include "tests/input/animation_files.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

std::vector<uint8_t> Fill(int width, int height, uint8_t index) {
  return std::vector<uint8_t>(static_cast<size_t>(width) * height, index);
}

// Index (x + y + shift) mod 8.
std::vector<uint8_t> Stripes(int width, int height, int shift) {
  std::vector<uint8_t> indices;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) indices.push_back((x + y + shift) % 8);
  }
  return indices;
}

// Every frame of the file.
struct ReadFrames {
  std::vector<RasterImage> frames;
  std::vector<int> delays;
  int count = 0;
  LoadFailure failure;
};
ReadFrames ReadAll(const std::filesystem::path& path) {
  ReadFrames result;
  auto reader = FrameReader::Open(path.string(), &result.failure);
  if (!reader) return result;
  result.count = reader->FrameCount();
  RasterImage frame;
  int delay = 0;
  while (reader->Next(&frame, &delay)) {
    RasterImage copy;
    PixelLayout layout;
    copy.pixels =
        AllocatePixels(frame.width, frame.height, frame.depth, &layout);
    std::copy_n(frame.pixels.get(), layout.ByteSize(), copy.pixels.get());
    copy.width = frame.width, copy.height = frame.height;
    copy.depth = frame.depth, copy.source_depth = frame.source_depth;
    result.frames.push_back(std::move(copy));
    result.delays.push_back(delay);
  }
  result.failure = reader->failure();
  return result;
}

// Equal alpha everywhere, equal colour wherever alpha is not 0 (the colour
// of a fully transparent pixel is nobody's business).
::testing::AssertionResult SameFrame(const RasterImage& ours,
                                     const RgbaPicture& reference) {
  if (ours.width != reference.width || ours.height != reference.height) {
    return ::testing::AssertionFailure()
           << "size " << ours.width << "x" << ours.height << ", want "
           << reference.width << "x" << reference.height;
  }
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      const uint8_t* want = reference.At(x, y);
      const int alpha = AlphaAt(ours, x, y);
      const ColorValue colour = PixelAt(ours, x, y);
      if (alpha != want[3] ||
          (alpha != 0 && colour != MakeColor(want[0], want[1], want[2]))) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << colour
               << " alpha " << std::dec << alpha << ", want " << std::hex
               << MakeColor(want[0], want[1], want[2]) << " alpha " << std::dec
               << int{want[3]};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ImageMagick fills the screen around a first frame smaller than it with
// the background colour, opaque; the frame reader, like the browsers, leaves
// it transparent (as the first-frame reader does, which its own tests
// check). Every case's first frame therefore covers the screen.
struct GifCase {
  std::string_view name;
  GifFields fields;
};

// Three frames on a 10 x 8 screen: a full first frame, a 4 x 3 frame at
// (5, 4) whose disposal is the case's, then a 6 x 2 frame at (2, 3) with a
// transparent index, so the third frame shows what the disposal left.
GifFields DisposalCase(int disposal, bool transparent_first = false) {
  return {.width = 10,
          .height = 8,
          .palette = kPalette,
          .frames = {{.width = 10,
                      .height = 8,
                      .indices = Stripes(10, 8, 0),
                      .transparent = transparent_first ? 3 : -1,
                      .disposal = 1,
                      .delay_cs = 7},
                     {.left = 5,
                      .top = 4,
                      .width = 4,
                      .height = 3,
                      .indices = Fill(4, 3, 1),
                      .disposal = disposal,
                      .delay_cs = 12},
                     {.left = 2,
                      .top = 3,
                      .width = 6,
                      .height = 2,
                      .indices = Stripes(6, 2, 3),
                      .transparent = 5,
                      .delay_cs = 0}}};
}

const std::vector<GifCase>& GifCases() {
  static const std::vector<GifCase> cases = {
      {"Disposal0Unspecified", DisposalCase(0)},
      {"Disposal1Keep", DisposalCase(1)},
      {"Disposal2Background", DisposalCase(2)},
      {"Disposal3Previous", DisposalCase(3)},
      {"Disposal3OverATransparentFirstFrame", DisposalCase(3, true)},
      {"Disposal2OfTheFirstFrame",
       {.width = 6,
        .height = 4,
        .palette = kPalette,
        .frames = {{.width = 6,
                    .height = 4,
                    .indices = Stripes(6, 4, 1),
                    .disposal = 2},
                   {.left = 2,
                    .width = 4,
                    .height = 4,
                    .indices = Stripes(4, 4, 2),
                    .transparent = 4}}}},
      {"SmallFramesAtOffsetsWithLocalTables",
       {.width = 9,
        .height = 7,
        .palette = kPalette,
        .frames = {{.width = 9, .height = 7, .indices = Fill(9, 7, 5)},
                   {.left = 2,
                    .top = 1,
                    .width = 5,
                    .height = 4,
                    .indices = Stripes(5, 4, 0),
                    .local_palette = {0x101010, 0x202020, 0x303030, 0x404040,
                                      0x505050, 0x606060, 0x707070, 0x808080}},
                   {.left = 6,
                    .top = 5,
                    .width = 3,
                    .height = 2,
                    .indices = Stripes(3, 2, 5),
                    .local_palette = {0xFF00FF, 0x00FFFF, 0xFFFF00, 0x00007F,
                                      0x007F00, 0x7F0000, 0x7F7F7F, 0x3F3F3F}},
                   {.width = 2, .height = 2, .indices = {1, 2, 3, 4}}}}},
      {"InterlacedFrames",
       {.width = 7,
        .height = 13,
        .palette = kPalette,
        .frames = {{.width = 7,
                    .height = 13,
                    .indices = Stripes(7, 13, 0),
                    .interlaced = true},
                   {.left = 1,
                    .top = 2,
                    .width = 5,
                    .height = 10,
                    .indices = Stripes(5, 10, 4),
                    .transparent = 0,
                    .interlaced = true}}}},
      {"NoControlExtensions",
       {.width = 4,
        .height = 3,
        .palette = kPalette,
        .frames = {{.width = 4,
                    .height = 3,
                    .indices = Stripes(4, 3, 0),
                    .control = false},
                   {.left = 1,
                    .top = 1,
                    .width = 2,
                    .height = 2,
                    .indices = {7, 6, 5, 4},
                    .control = false}}}},
      {"FrameReachingPastTheScreen",
       {.width = 5,
        .height = 4,
        .palette = kPalette,
        .frames = {{.width = 5, .height = 4, .indices = Fill(5, 4, 2)},
                   {.left = 3,
                    .top = 2,
                    .width = 4,
                    .height = 4,
                    .indices = Stripes(4, 4, 1)}}}},
  };
  return cases;
}

void PrintTo(const GifCase& c, std::ostream* out) { *out << c.name; }

int matched_frames = 0;
int compared_frames = 0;
int compared_files = 0;

class GifFramesTest : public ::testing::TestWithParam<GifCase> {
 public:
  // The count the frame reader's GIF composition is known by.
  static void TearDownTestSuite() {
    if (compared_files > 0) {
      std::cout << matched_frames << " of " << compared_frames
                << " GIF frames, over " << compared_files
                << " files, match ImageMagick exactly\n";
    }
  }
};

TEST_P(GifFramesTest, FramesMatchImageMagicksCoalesce) {
  const GifCase& c = GetParam();
  const auto path =
      WriteTempFile(std::string(c.name) + ".gif", MakeGif(c.fields));
  const auto reference = CoalescedFrames(path);
  if (!reference) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const ReadFrames ours = ReadAll(path);
  EXPECT_EQ(ours.failure, LoadFailure::kNone);
  ASSERT_EQ(ours.count, static_cast<int>(c.fields.frames.size()));
  ASSERT_EQ(ours.frames.size(), reference->size());
  ++compared_files;
  for (size_t i = 0; i < ours.frames.size(); ++i) {
    ++compared_frames;
    const auto same = SameFrame(ours.frames[i], (*reference)[i]);
    EXPECT_TRUE(same) << "frame " << i;
    if (same) ++matched_frames;
    // Browsers play an animation's delays of 0 and 10 ms as 100 ms.
    const int stored_ms = 10 * c.fields.frames[i].delay_cs;
    EXPECT_EQ(ours.delays[i],
              ours.frames.size() > 1 && stored_ms <= 10 ? 100 : stored_ms)
        << "frame " << i;
    EXPECT_EQ(ours.frames[i].depth, ours.frames[0].depth);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GifFramesTest, ::testing::ValuesIn(GifCases()),
                         [](const ::testing::TestParamInfo<GifCase>& info) {
                           return std::string(info.param.name);
                         });

// The first frame is the loader's picture: same pixels, and the same depth
// unless later frames uncover the screen.
TEST(FrameReaderTest, FirstGifFrameIsTheLoadersPicture) {
  for (const GifCase& c : GifCases()) {
    const auto path =
        WriteTempFile(std::string(c.name) + "_first.gif", MakeGif(c.fields));
    const ReadFrames ours = ReadAll(path);
    ASSERT_FALSE(ours.frames.empty()) << c.name;
    const auto loaded = LoadImage(path.string());
    ASSERT_TRUE(loaded) << c.name;
    bool disposes_to_background = false;
    for (const auto& f : c.fields.frames) {
      disposes_to_background |= f.disposal == 2;
    }
    if (!disposes_to_background) {
      EXPECT_EQ(ours.frames[0].depth, loaded->depth) << c.name;
    }
    for (int y = 0; y < loaded->height; ++y) {
      for (int x = 0; x < loaded->width; ++x) {
        ASSERT_EQ(AlphaAt(ours.frames[0], x, y), AlphaAt(*loaded, x, y))
            << c.name << " (" << x << ", " << y << ")";
        ASSERT_EQ(PixelAt(ours.frames[0], x, y), PixelAt(*loaded, x, y))
            << c.name << " (" << x << ", " << y << ")";
      }
    }
  }
}

// A pattern of fully opaque and fully transparent pixels.
std::vector<uint8_t> Rgba(int width, int height, int shift, bool holes) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool hole = holes && (x + 2 * y + shift) % 4 == 0;
      rgba.push_back(static_cast<uint8_t>(30 * x + shift));
      rgba.push_back(static_cast<uint8_t>(40 * y));
      rgba.push_back(static_cast<uint8_t>(7 * shift));
      rgba.push_back(static_cast<uint8_t>(hole ? 0 : 255));
    }
  }
  return rgba;
}

struct WebpCase {
  std::string_view name;
  WebpFields fields;
};

const std::vector<WebpCase>& WebpCases() {
  static const std::vector<WebpCase> cases = {
      {"BlendOverKeptFrames",
       {.width = 8,
        .height = 6,
        .frames = {{.width = 8,
                    .height = 6,
                    .rgba = Rgba(8, 6, 0, false),
                    .duration_ms = 40},
                   {.left = 2,
                    .top = 2,
                    .width = 4,
                    .height = 3,
                    .rgba = Rgba(4, 3, 1, true),
                    .duration_ms = 70},
                   {.left = 4,
                    .width = 4,
                    .height = 4,
                    .rgba = Rgba(4, 4, 2, true),
                    .duration_ms = 10}}}},
      {"NoBlendReplacesTheRectangle",
       {.width = 6,
        .height = 4,
        .frames = {{.width = 6, .height = 4, .rgba = Rgba(6, 4, 3, false)},
                   {.left = 2,
                    .top = 0,
                    .width = 3,
                    .height = 3,
                    .rgba = Rgba(3, 3, 4, true),
                    .blend = false}}}},
      {"DisposeToBackground",
       {.width = 7,
        .height = 5,
        .frames = {{.width = 7, .height = 5, .rgba = Rgba(7, 5, 5, true)},
                   {.left = 2,
                    .top = 2,
                    .width = 3,
                    .height = 3,
                    .rgba = Rgba(3, 3, 6, false),
                    .dispose_to_background = true},
                   {.width = 4, .height = 4, .rgba = Rgba(4, 4, 7, true)}}}},
      {"SmallFirstFrameDisposed",
       {.width = 6,
        .height = 6,
        .frames = {{.left = 2,
                    .top = 2,
                    .width = 2,
                    .height = 2,
                    .rgba = Rgba(2, 2, 8, false),
                    .dispose_to_background = true},
                   {.width = 3, .height = 3, .rgba = Rgba(3, 3, 9, true)}}}},
  };
  return cases;
}

TEST(FrameReaderTest, WebpFramesFollowTheContainersRules) {
  for (const WebpCase& c : WebpCases()) {
    SCOPED_TRACE(c.name);
    const auto path =
        WriteTempFile(std::string(c.name) + ".webp", MakeWebp(c.fields));
    const ReadFrames ours = ReadAll(path);
    const std::vector<RgbaPicture> expected = ComposeWebp(c.fields);
    ASSERT_EQ(ours.count, static_cast<int>(expected.size()));
    ASSERT_EQ(ours.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(ours.frames[i].depth, 32);
      EXPECT_TRUE(SameFrame(ours.frames[i], expected[i])) << "frame " << i;
      EXPECT_EQ(ours.delays[i], c.fields.frames[i].duration_ms)
          << "frame " << i;
    }
  }
}

// Formats without frames, and a WebP animation too short for libwebp's
// animation decoder, give the loader's one picture.
TEST(FrameReaderTest, OnePictureWhereThereAreNoFrames) {
  const Bytes tga = With(TgaHeader(2, 2, 1, 24, 0x20), {1, 2, 3, 4, 5, 6});
  Bytes cut_webp = MakeWebp(WebpCases()[0].fields);
  cut_webp.resize(cut_webp.size() - 40);
  const Bytes still_gif =
      MakeGif({.width = 3,
               .height = 1,
               .palette = kPalette,
               .frames = {{.width = 3, .height = 1, .indices = {4, 5, 6}}}});
  for (const auto& [name, bytes] : {std::pair{"still.tga", tga},
                                    {"cut.webp", cut_webp},
                                    {"still.gif", still_gif}}) {
    const auto path = WriteTempFile(name, bytes);
    const ReadFrames ours = ReadAll(path);
    const auto loaded = LoadImage(path.string());
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(ours.count, 1) << name;
    ASSERT_EQ(ours.frames.size(), 1u) << name;
    EXPECT_EQ(ours.delays[0], 0) << name;
    EXPECT_TRUE(SamePixels(ours.frames[0], *loaded)) << name;
  }
}

// A GIF cut in its second frame gives the first frame whole, then what the
// second holds over it, then ends without a failure (giflib reads whole data
// blocks of up to 255 bytes, so the second frame is noise, which makes
// many); a file that cannot be read at all gives the loader's reason.
TEST(FrameReaderTest, CutAnimationEndsWithWhatItHolds) {
  std::vector<uint8_t> noise;
  uint64_t state = 1;
  for (int i = 0; i < 40 * 40; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    noise.push_back(static_cast<uint8_t>(state >> 61));
  }
  const GifFrameFields first = {
      .width = 40, .height = 40, .indices = Stripes(40, 40, 0)};
  const Bytes gif = MakeGif(
      {.width = 40,
       .height = 40,
       .palette = kPalette,
       .frames = {first, {.width = 40, .height = 40, .indices = noise}}});
  const Bytes first_only = MakeGif(
      {.width = 40, .height = 40, .palette = kPalette, .frames = {first}});
  // Past the first frame (its file without the trailer), the second's
  // control extension, descriptor and code size, and one data block.
  const size_t second_data = first_only.size() - 1 + 8 + 10 + 1;
  ASSERT_GT(gif.size(), second_data + 600);
  const Bytes cut(gif.begin(), gif.begin() + second_data + 256 + 100);
  const auto whole = ReadAll(WriteTempFile("whole.gif", gif));
  ASSERT_EQ(whole.frames.size(), 2u);
  const auto ours = ReadAll(WriteTempFile("cut.gif", cut));
  EXPECT_EQ(ours.failure, LoadFailure::kNone);
  ASSERT_EQ(ours.frames.size(), 2u);
  EXPECT_TRUE(SamePixels(ours.frames[0], whole.frames[0]));
  EXPECT_EQ(PixelAt(ours.frames[1], 3, 0), kPalette[noise[3]]) << "decoded";
  EXPECT_EQ(PixelAt(ours.frames[1], 39, 39), PixelAt(whole.frames[0], 39, 39))
      << "never reached: the first frame shows";
  LoadFailure failure;
  EXPECT_FALSE(FrameReader::Open("/nonexistent/anim.gif", &failure));
  EXPECT_EQ(DescribeLoadFailure(failure), "No such file or directory");
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// An animation's code from frames given one by one: each frame turned and
// sized before it is converted, named NAME_0, NAME_1..., then the frame
// tables; and every way it stops short. Run: ctest -R FramesCode
#include "core/code/frames_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/code/code_tables.h"
#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "core/resample/resample.h"

namespace pixtrate {
namespace {

// A width x height frame whose pixels all differ from frame to frame, so
// that a frame written in the wrong place or twice shows.
RasterImage MakeFrame(int width, int height, int seed) {
  ImageTable table;
  EXPECT_TRUE(table.CreateBlankImage(0, width, height));
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = (x * 37 + y * 91 + seed * 53) % 256;
      access.WritePixel(x, y, MakeColor(v, 255 - v, (v * 7) % 256));
    }
  }
  return std::move(*table.Find(0));
}

struct Frame {
  RasterImage image;
  int delay_ms;
};

// Hands out `frames` in order; after them, `failure` when it is not empty.
NextFrame FramesOf(std::vector<Frame>& frames, std::string failure = "") {
  return [&frames, failure, i = size_t{0}](RasterImage* frame, int* delay_ms,
                                           std::string* why) mutable {
    if (i == frames.size()) {
      *why = failure;
      return false;
    }
    *frame = std::move(frames[i].image);
    *delay_ms = frames[i].delay_ms;
    ++i;
    return true;
  };
}

// The code of one frame converted alone, turned and resampled by hand.
std::string AloneCode(RasterImage frame, const Turn& turn, int width,
                      int height, const OutputOptions& options) {
  ImageTable table;
  std::optional<RasterImage> turned = TurnedImage(frame, turn);
  table.Store(SourceImage, turned ? std::move(*turned) : std::move(frame));
  EXPECT_TRUE(ResampleImage(table, SourceImage, width, height));
  return GenerateImageCode(table, SourceImage, options) + "\r\n";
}

TEST(FramesCodeTest, EachFrameAsItsOwnPictureThenTheTables) {
  const struct {
    const char* what;
    PixelFormat format;
    Turn turn;
  } kCases[] = {
      {"mono, no turn", PixelFormat::kMono, Turn{}},
      {"black-red, turned", PixelFormat::kBlackRed,
       Turn{Rotation::k90, Mirror::kHorizontal}},
  };
  for (const auto& c : kCases) {
    OutputOptions options;
    options.format = c.format;
    options.name = "anim";
    // Delays beyond what 16 bits hold, and below zero, are held to them.
    const std::vector<int> delays = {70, 70000, -5};
    std::vector<Frame> frames;
    std::string expected;
    std::vector<int> asked;  // the sides the size was asked for
    for (int i = 0; i < 3; ++i) {
      frames.push_back({MakeFrame(9, 5, i), delays[i]});
      OutputOptions alone = options;
      alone.name = FrameName("anim", i);
      expected += AloneCode(MakeFrame(9, 5, i), c.turn, 6, 4, alone);
    }
    CodeTextWriter tables;
    WriteFrameTables(options, {70, 65535, 0}, tables);
    expected += tables.Take();

    const Shaping shaping{c.turn, [&asked](int width, int height) {
                            asked.insert(asked.end(), {width, height});
                            return OutputSize{6, 4};
                          }};
    CodeTextWriter out;
    std::string reason = "left over";
    ASSERT_TRUE(
        WriteFramesCode(FramesOf(frames), shaping, options, out, &reason))
        << c.what << ": " << reason;
    EXPECT_EQ(out.Take(), expected) << c.what;
    EXPECT_TRUE(reason.empty()) << c.what;
    // The size is chosen for the frame as it stands turned.
    const std::vector<int> sides =
        SwapsSides(c.turn) ? std::vector<int>{5, 9} : std::vector<int>{9, 5};
    EXPECT_EQ(asked, std::vector<int>({sides[0], sides[1], sides[0], sides[1],
                                       sides[0], sides[1]}))
        << c.what;
  }
}

TEST(FramesCodeTest, StopsWithTheReason) {
  OutputOptions sprite;
  sprite.layout = BitLayout::kSprite;  // sides up to 255
  const struct {
    const char* what;
    int frame_count;
    const char* source_failure;
    std::optional<OutputSize> size;  // none: each frame keeps its own
    BitLayout layout;
    std::string reason;
  } kCases[] = {
      {"a frame that cannot be read", 2, "frame 3 is broken", std::nullopt,
       BitLayout::kPixtrate, "frame 3 is broken"},
      {"no frames at all", 0, "", std::nullopt, BitLayout::kPixtrate,
       "holds no frames"},
      {"a size the resampler cannot give", 1, "", OutputSize{0, 4},
       BitLayout::kPixtrate, "out of memory"},
      {"a size the layout cannot hold", 1, "", OutputSize{300, 4},
       BitLayout::kSprite, ConversionProblem(sprite, 300, 4)},
  };
  for (const auto& c : kCases) {
    std::vector<Frame> frames;
    for (int i = 0; i < c.frame_count; ++i) {
      frames.push_back({MakeFrame(4, 3, i), 10});
    }
    Shaping shaping;
    if (c.size) shaping.size = [&c](int, int) { return *c.size; };
    OutputOptions options;
    options.layout = c.layout;
    CodeTextWriter out;
    std::string reason;
    EXPECT_FALSE(WriteFramesCode(FramesOf(frames, c.source_failure), shaping,
                                 options, out, &reason))
        << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
}

}  // namespace
}  // namespace pixtrate

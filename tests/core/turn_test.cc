// SPDX-License-Identifier: MIT
// Turning a picture: mirrored first, then rotated clockwise, on a 3 x 2
// picture whose six pixels are all different, for every turn, written out
// by hand. Run: ctest -R Turn
#include "core/image/turn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/image_table.h"

namespace pixtrate {
namespace {

// The picture as rows of letters; each letter is a pixel whose red channel
// holds it.
//   a b c
//   d e f
const std::vector<std::string> kPicture = {"abc", "def"};

RasterImage Make(const std::vector<std::string>& rows, int depth) {
  ImageTable table;
  const int w = static_cast<int>(rows[0].size());
  const int h = static_cast<int>(rows.size());
  EXPECT_TRUE(table.CreateBlankImage(0, w, h, depth));
  table.Find(0)->source_depth = 8;
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      access.WritePixel(x, y, MakeColor(rows[y][x], 0, 7));
      if (depth == 32)
        access.PixelAddress(x, y)[3] = static_cast<uint8_t>(rows[y][x] + 100);
    }
  }
  RasterImage image = std::move(*table.Find(0));
  return image;
}

std::vector<std::string> Rows(const RasterImage& image) {
  std::vector<std::string> rows(static_cast<size_t>(image.height));
  const PixelLayout layout = image.Layout();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.pixels.get() + layout.Offset(x, y);
      rows[y] += static_cast<char>(p[2]);
      EXPECT_EQ(p[0], 7) << "blue kept";
      if (image.depth == 32) {
        EXPECT_EQ(p[3], p[2] + 100) << "alpha kept";
      }
    }
  }
  return rows;
}

TEST(TurnTest, EveryTurnOfAThreeByTwoPicture) {
  const struct {
    Rotation rotation;
    Mirror mirror;
    std::vector<std::string> rows;
  } cases[] = {
      {Rotation::k90, Mirror::kNone, {"da", "eb", "fc"}},
      {Rotation::k180, Mirror::kNone, {"fed", "cba"}},
      {Rotation::k270, Mirror::kNone, {"cf", "be", "ad"}},
      // Mirrored left to right first: cba / fed.
      {Rotation::k0, Mirror::kHorizontal, {"cba", "fed"}},
      {Rotation::k90, Mirror::kHorizontal, {"fc", "eb", "da"}},
      {Rotation::k180, Mirror::kHorizontal, {"def", "abc"}},
      {Rotation::k270, Mirror::kHorizontal, {"ad", "be", "cf"}},
      // Top to bottom: def / abc.
      {Rotation::k0, Mirror::kVertical, {"def", "abc"}},
      {Rotation::k90, Mirror::kVertical, {"ad", "be", "cf"}},
  };
  for (int depth : {24, 32}) {
    const RasterImage picture = Make(kPicture, depth);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(NameOf(c.rotation)) + " " +
                   std::string(NameOf(c.mirror)) + " " + std::to_string(depth));
      const std::optional<RasterImage> turned =
          TurnedImage(picture, Turn{c.rotation, c.mirror});
      ASSERT_TRUE(turned);
      EXPECT_EQ(turned->depth, depth);
      EXPECT_EQ(turned->source_depth, 8);
      EXPECT_EQ(Rows(*turned), c.rows);
    }
  }
  // No turn: nothing is copied.
  EXPECT_FALSE(TurnedImage(Make(kPicture, 24), Turn{}));
}

TEST(TurnTest, NamesReadBack) {
  for (const auto& row : RotationTable()) {
    EXPECT_EQ(RotationNamed(row.name), row.value);
  }
  for (const auto& row : MirrorTable()) {
    EXPECT_EQ(MirrorNamed(row.name), row.value);
  }
  EXPECT_FALSE(RotationNamed("45"));
  EXPECT_FALSE(MirrorNamed("both"));
}

}  // namespace
}  // namespace pixtrate

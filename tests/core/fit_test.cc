// SPDX-License-Identifier: MIT
// Fitting a picture to an output size of another shape: the rectangles of
// contain and cover against a statement of them written here, over every
// small size; and pictures fitted through TurnAndSize, as the CLI and the
// frames road fit them, checked pixel by pixel. Run: ctest -R Fit
#include "core/resample/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/resample/resample.h"
#include "core/resample/turn_and_size.h"

namespace pixtrate {
namespace {

// Where each alignment puts the picture in the free room, as a fraction
// of it across and down.
struct Placement {
  const char* name;
  double across, down;
};
constexpr Placement kPlacements[] = {
    {"center", 0.5, 0.5},       {"top", 0.5, 0.0},
    {"bottom", 0.5, 1.0},       {"left", 0.0, 0.5},
    {"right", 1.0, 0.5},        {"top-left", 0.0, 0.0},
    {"top-right", 1.0, 0.0},    {"bottom-left", 0.0, 1.0},
    {"bottom-right", 1.0, 1.0},
};

Align AlignOf(const Placement& placement) {
  const std::optional<Align> align = AlignNamed(placement.name);
  EXPECT_TRUE(align) << placement.name;
  return align.value_or(Align::kCenter);
}

// a / b to the nearest whole number, halves up, and never below 1. The
// quotients of small whole numbers are exact enough in doubles that a half
// stays a half.
int Nearest(long a, long b) {
  return std::max(1L, std::lround(static_cast<double>(a) / b));
}

// contain: scaled by the smaller of the canvas's ratios to the picture's
// sides, so that one side fills the canvas; then placed in the room left.
FitRect Contained(int w0, int h0, int cw, int ch, const Placement& p) {
  FitRect r;
  if (static_cast<double>(cw) / w0 <= static_cast<double>(ch) / h0) {
    r.width = cw;
    r.height = Nearest(long{cw} * h0, w0);
  } else {
    r.width = Nearest(long{ch} * w0, h0);
    r.height = ch;
  }
  r.x = static_cast<int>(std::floor((cw - r.width) * p.across));
  r.y = static_cast<int>(std::floor((ch - r.height) * p.down));
  return r;
}

// cover: the largest part of the picture with the canvas's shape, so that
// one of the picture's sides is kept whole.
FitRect Covered(int w0, int h0, int cw, int ch, const Placement& p) {
  FitRect r;
  if (static_cast<double>(cw) / ch >= static_cast<double>(w0) / h0) {
    r.width = w0;
    r.height = Nearest(long{w0} * ch, cw);
  } else {
    r.width = Nearest(long{h0} * cw, ch);
    r.height = h0;
  }
  r.x = static_cast<int>(std::floor((w0 - r.width) * p.across));
  r.y = static_cast<int>(std::floor((h0 - r.height) * p.down));
  return r;
}

std::string Shown(const FitRect& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " +
         std::to_string(r.x) + ", " + std::to_string(r.y);
}

TEST(FitTest, RectanglesAreTheStatementOverEverySmallSize) {
  int failures = 0;
  for (const Placement& p : kPlacements) {
    const Align align = AlignOf(p);
    for (int w0 = 1; w0 <= 24 && failures < 10; ++w0) {
      for (int h0 = 1; h0 <= 24; ++h0) {
        for (int cw = 1; cw <= 24; ++cw) {
          for (int ch = 1; ch <= 24; ++ch) {
            const FitRect contained = ContainedRect(w0, h0, cw, ch, align);
            const FitRect covered = CoveredRect(w0, h0, cw, ch, align);
            const FitRect want_contained = Contained(w0, h0, cw, ch, p);
            const FitRect want_covered = Covered(w0, h0, cw, ch, p);
            if (contained == want_contained && covered == want_covered) {
              continue;
            }
            ++failures;
            ADD_FAILURE() << p.name << ", " << w0 << " x " << h0 << " into "
                          << cw << " x " << ch << ": contain "
                          << Shown(contained) << ", wanted "
                          << Shown(want_contained) << "; cover "
                          << Shown(covered) << ", wanted "
                          << Shown(want_covered);
          }
        }
      }
    }
  }
}

// Sizes far apart, where a side rounds to 0 and is held at 1, the largest
// picture, and halves.
TEST(FitTest, ExtremeShapes) {
  const struct {
    const char* name;
    int w0, h0, cw, ch;
    const char* contain;
    const char* cover;
  } cases[] = {
      {"a line into a square", 2000, 1, 100, 100, "100 x 1 at 0, 49",
       "1 x 1 at 999, 0"},
      {"a column into a square", 1, 2000, 100, 100, "1 x 100 at 49, 0",
       "1 x 1 at 0, 999"},
      {"the largest picture into a line: 16.4 rows kept", 32767, 32767, 2000, 1,
       "1 x 1 at 999, 0", "32767 x 16 at 0, 16375"},
      {"3 x 2 into 4 x 4: 4 x 2.67", 3, 2, 4, 4, "4 x 3 at 0, 0",
       "2 x 2 at 0, 0"},
      {"1 x 2 into 3 x 3: 1.5 x 3, the half rounds up", 1, 2, 3, 3,
       "2 x 3 at 0, 0", "1 x 1 at 0, 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(ContainedRect(c.w0, c.h0, c.cw, c.ch, Align::kCenter)),
              c.contain);
    EXPECT_EQ(Shown(CoveredRect(c.w0, c.h0, c.cw, c.ch, Align::kCenter)),
              c.cover);
  }
}

constexpr ColorValue kRed = MakeColor(200, 30, 10);
constexpr ColorValue kNavy = MakeColor(0, 0, 90);

// A picture of one colour; at 32 bits every alpha byte is 77.
void MakeSolid(ImageTable& table, int width, int height, int depth,
               ColorValue color) {
  ASSERT_TRUE(table.CreateBlankImage(SourceImage, width, height, depth));
  const PixelAccess access = table.OpenPixelAccess(SourceImage);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      access.WritePixel(x, y, color);
      if (depth == 32) access.PixelAddress(x, y)[3] = 77;
    }
  }
}

// Fits SourceImage to width x height as the CLI and the frames do.
bool Fitted(ImageTable& table, int width, int height, const Fitting& fitting) {
  Shaping shaping;
  shaping.size = [=](int, int) {
    OutputSize size;
    size.width = width;
    size.height = height;
    return size;
  };
  shaping.fitting = fitting;
  return TurnAndSize(table, SourceImage, shaping);
}

// Every pixel of a contained solid picture: its colour (and alpha) inside
// the rectangle, the canvas (opaque) outside.
TEST(FitTest, ContainPlacesTheWholePictureOnTheCanvas) {
  const struct {
    int w0, h0, cw, ch, depth;
    ColorValue canvas;
  } cases[] = {
      {40, 10, 16, 16, 24, kWhite},  // wide: bands above and below
      {10, 40, 16, 16, 32, kWhite},  // tall: bands left and right
      {30, 20, 17, 9, 24, kBlack},   // 13.5 x 9: the width rounds to 14
      {9, 9, 20, 5, 32, kNavy},
  };
  for (const auto& c : cases) {
    for (const Placement& p : kPlacements) {
      const FitRect want = Contained(c.w0, c.h0, c.cw, c.ch, p);
      SCOPED_TRACE(std::to_string(c.w0) + " x " + std::to_string(c.h0) +
                   " at " + std::to_string(c.depth) + " bits into " +
                   std::to_string(c.cw) + " x " + std::to_string(c.ch) + ", " +
                   p.name + ": wanted " + Shown(want));
      ImageTable table;
      MakeSolid(table, c.w0, c.h0, c.depth, kRed);
      table.Find(SourceImage)->source_depth = 8;
      ASSERT_TRUE(Fitted(table, c.cw, c.ch,
                         Fitting{Fit::kContain, AlignOf(p), c.canvas}));
      const RasterImage& image = *table.Find(SourceImage);
      ASSERT_EQ(image.width, c.cw);
      ASSERT_EQ(image.height, c.ch);
      EXPECT_EQ(image.depth, c.depth);
      EXPECT_EQ(image.source_depth, 8);
      const PixelAccess access = table.OpenPixelAccess(SourceImage);
      int wrong = 0;
      for (int y = 0; y < c.ch; ++y) {
        for (int x = 0; x < c.cw; ++x) {
          const bool inside = x >= want.x && x < want.x + want.width &&
                              y >= want.y && y < want.y + want.height;
          const ColorValue color = access.ReadPixel(x, y);
          const int alpha = c.depth == 32 ? access.PixelAddress(x, y)[3] : 255;
          if (color == (inside ? kRed : c.canvas) &&
              alpha == (inside && c.depth == 32 ? 77 : 255)) {
            continue;
          }
          if (++wrong <= 3) {
            ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex
                          << color << " alpha " << std::dec << alpha;
          }
        }
      }
    }
  }
}

// The kept part of a picture whose pixels name their place, cut to a size
// that needs no resampling, so each pixel of the result says where it came
// from.
TEST(FitTest, CoverKeepsThePartTheAlignmentNames) {
  const struct {
    int w0, h0, cw, ch, depth;
  } cases[] = {
      {12, 6, 6, 6, 24},  // wide: columns are cut
      {5, 11, 5, 3, 32},  // tall: rows are cut
      {7, 7, 7, 7, 24},   // the same shape: nothing is cut
  };
  for (const auto& c : cases) {
    for (const Placement& p : kPlacements) {
      const FitRect want = Covered(c.w0, c.h0, c.cw, c.ch, p);
      ASSERT_EQ(want.width, c.cw);
      ASSERT_EQ(want.height, c.ch);
      SCOPED_TRACE(std::to_string(c.w0) + " x " + std::to_string(c.h0) +
                   " into " + std::to_string(c.cw) + " x " +
                   std::to_string(c.ch) + ", " + p.name + ": wanted " +
                   Shown(want));
      ImageTable table;
      ASSERT_TRUE(table.CreateBlankImage(SourceImage, c.w0, c.h0, c.depth));
      {
        const PixelAccess access = table.OpenPixelAccess(SourceImage);
        for (int y = 0; y < c.h0; ++y) {
          for (int x = 0; x < c.w0; ++x) {
            access.WritePixel(x, y, MakeColor(x, y, 5));
            if (c.depth == 32) access.PixelAddress(x, y)[3] = 100 + x + y;
          }
        }
      }
      ASSERT_TRUE(
          Fitted(table, c.cw, c.ch, Fitting{Fit::kCover, AlignOf(p), kWhite}));
      const PixelAccess access = table.OpenPixelAccess(SourceImage);
      ASSERT_EQ(access.width(), c.cw);
      ASSERT_EQ(access.height(), c.ch);
      for (int y = 0; y < c.ch; ++y) {
        for (int x = 0; x < c.cw; ++x) {
          const int sx = want.x + x, sy = want.y + y;
          ASSERT_EQ(access.ReadPixel(x, y), MakeColor(sx, sy, 5))
              << "pixel " << x << ", " << y;
          if (c.depth == 32) {
            ASSERT_EQ(access.PixelAddress(x, y)[3], 100 + sx + sy);
          }
        }
      }
    }
  }
}

// A cover that must be resampled: a picture whose left third is red and
// the rest navy, cut to a square at the left and at the right.
TEST(FitTest, CoverResamplesTheKeptPart) {
  for (const bool left : {true, false}) {
    ImageTable table;
    MakeSolid(table, 30, 10, 24, kNavy);
    const PixelAccess source = table.OpenPixelAccess(SourceImage);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) source.WritePixel(x, y, kRed);
    }
    ASSERT_TRUE(Fitted(
        table, 4, 4,
        Fitting{Fit::kCover, left ? Align::kLeft : Align::kRight, kWhite}));
    const PixelAccess access = table.OpenPixelAccess(SourceImage);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(access.ReadPixel(x, y), left ? kRed : kNavy)
            << (left ? "left " : "right ") << x << ", " << y;
      }
    }
  }
}

// stretch is ResampleImage itself, byte for byte.
TEST(FitTest, StretchIsTheResampling) {
  for (const int depth : {24, 32}) {
    ImageTable stretched, resampled;
    for (ImageTable* table : {&stretched, &resampled}) {
      ASSERT_TRUE(table->CreateBlankImage(SourceImage, 13, 7, depth));
      const PixelAccess access = table->OpenPixelAccess(SourceImage);
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
          access.WritePixel(x, y, MakeColor(x * 19, y * 31, (x ^ y) * 13));
        }
      }
    }
    ASSERT_TRUE(Fitted(stretched, 20, 3, Fitting{}));
    ASSERT_TRUE(ResampleImage(resampled, SourceImage, 20, 3));
    const RasterImage& a = *stretched.Find(SourceImage);
    const RasterImage& b = *resampled.Find(SourceImage);
    ASSERT_EQ(a.Layout().ByteSize(), b.Layout().ByteSize());
    EXPECT_EQ(
        std::memcmp(a.pixels.get(), b.pixels.get(), a.Layout().ByteSize()), 0)
        << depth << " bits";
  }
}

TEST(FitTest, TablesNameTheirRows) {
  EXPECT_EQ(FitNameList(), "stretch, contain or cover");
  EXPECT_EQ(NameOf(Fit::kStretch), "stretch");
  std::vector<std::string> names;
  for (const Placement& p : kPlacements) names.emplace_back(p.name);
  std::vector<std::string> rows;
  for (const AlignRow& row : AlignTable()) rows.emplace_back(row.name);
  std::sort(names.begin(), names.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, names);
  EXPECT_FALSE(AlignNamed("middle"));
  EXPECT_FALSE(FitNamed("fill"));
}

}  // namespace
}  // namespace pixtrate

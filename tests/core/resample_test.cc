// SPDX-License-Identifier: MIT
// Resampling of images in the table: the cubic resampler for 32-bit images,
// the smoothing stretch for 24-bit ones. Run: ctest -R Resample
#include "core/resample/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/image/image_table.h"
#include "core/image/raster_image.h"
#include "core/resample/resample_kernels.h"

namespace pixtrate {
namespace {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red (, alpha)

// Makes an image whose pixels, listed top row first, have all their bytes
// equal to the given values.
void MakeGrey(ImageTable& table, ImageId slot, int width, int height, int depth,
              const std::vector<int>& values) {
  ASSERT_TRUE(table.CreateBlankImage(slot, width, height, depth));
  RasterImage* image = table.Find(slot);
  const PixelLayout layout = image->Layout();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::memset(image->pixels.get() + layout.Offset(x, y),
                  values[static_cast<size_t>(y * width + x)],
                  static_cast<size_t>(layout.BytesPerPixel()));
    }
  }
}

Pixel PixelAt(const ImageTable& table, ImageId id, int x, int y) {
  const RasterImage* image = table.Find(id);
  const PixelLayout layout = image->Layout();
  Pixel pixel{};
  std::memcpy(pixel.data(), image->pixels.get() + layout.Offset(x, y),
              static_cast<size_t>(layout.BytesPerPixel()));
  return pixel;
}

void FillRandom(ImageTable& table, ImageId id, std::mt19937& random) {
  RasterImage* image = table.Find(id);
  const size_t size = image->Layout().ByteSize();
  for (size_t i = 0; i < size; ++i) {
    image->pixels[i] = static_cast<uint8_t>(random());
  }
}

// Cases with numbers worked out by hand from the filter; every pixel has its
// four bytes alike, and each channel is expected to give the listed value.
struct CubicCase {
  const char* name;
  int width, height;
  std::vector<int> values;  // top row first
  int new_width, new_height;
  std::vector<int> expected;  // top row first
};

TEST(ResampleTest, CubicCasesWorkedOutByHand) {
  const std::vector<CubicCase> cases = {
      {"2x1 enlarged to 4x1", 2, 1, {0, 255}, 4, 1, {0, 63, 192, 255}},
      {"4x1 shrunk to 2x1", 4, 1, {0, 0, 255, 255}, 2, 1, {33, 222}},
      {"2x1 shrunk to 1x1", 2, 1, {0, 255}, 1, 1, {128}},
      {"2x1 enlarged to 3x1 (centre from i / scale)",
       2,
       1,
       {0, 255},
       3,
       1,
       {0, 127, 255}},
      {"3x1 to 3x2: the unchanged width still smooths",
       3,
       1,
       {0, 255, 0},
       3,
       2,
       {15, 227, 15, 15, 227, 15}},
      {"1x2 to 1x3: columns are walked from the bottom row",
       1,
       2,
       {0, 255},
       1,
       3,
       {0, 128, 255}},
      {"1x1 to 5x3 copies the pixel",
       1,
       1,
       {77},
       5,
       3,
       std::vector<int>(15, 77)},
      {"1x1 to 1x1000", 1, 1, {200}, 1, 1000, std::vector<int>(1000, 200)},
  };
  for (const CubicCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageTable table;
    MakeGrey(table, WorkingImage, c.width, c.height, 32, c.values);
    ASSERT_TRUE(ResampleImage(table, WorkingImage, c.new_width, c.new_height));
    ASSERT_EQ(table.GetImageWidth(WorkingImage), c.new_width);
    ASSERT_EQ(table.GetImageHeight(WorkingImage), c.new_height);
    for (int y = 0; y < c.new_height; ++y) {
      for (int x = 0; x < c.new_width; ++x) {
        const int want = c.expected[static_cast<size_t>(y * c.new_width + x)];
        const Pixel got = PixelAt(table, WorkingImage, x, y);
        for (int channel = 0; channel < 4; ++channel) {
          ASSERT_EQ(got[channel], want)
              << "pixel (" << x << ", " << y << ") channel " << channel;
        }
      }
    }
  }
}

TEST(ResampleTest, SameSizeLeavesStorageUntouched) {
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    ImageTable table;
    std::mt19937 random(7);
    ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 5, 4, depth));
    FillRandom(table, WorkingImage, random);
    const RasterImage* image = table.Find(WorkingImage);
    const uint8_t* storage = image->pixels.get();
    const std::vector<uint8_t> before(storage,
                                      storage + image->Layout().ByteSize());
    ASSERT_TRUE(ResampleImage(table, WorkingImage, 5, 4));
    EXPECT_EQ(table.Find(WorkingImage)->pixels.get(), storage);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), storage));
  }
}

TEST(ResampleTest, FailureLeavesTheImageGone) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case& c :
       {Case{"width 0", 0, 5}, Case{"height 0", 5, 0}, Case{"negative", -3, 5},
        Case{"beyond 32767", 40000, 2}}) {
    for (int depth : {24, 32}) {
      SCOPED_TRACE(std::string(c.name) + " at depth " + std::to_string(depth));
      ImageTable table;
      ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 4, 4, depth));
      EXPECT_FALSE(ResampleImage(table, WorkingImage, c.width, c.height));
      EXPECT_FALSE(table.ImageExists(WorkingImage));
      EXPECT_EQ(table.GetImageWidth(WorkingImage), 0);
      EXPECT_EQ(table.GetImageHeight(WorkingImage), 0);

      // An unnumbered image is removed from the table as well.
      ASSERT_TRUE(table.CreateBlankImage(SourceImage, 4, 4, depth));
      const ImageId preview = table.DuplicateImage(SourceImage, NewImage);
      ASSERT_NE(preview, NoImage);
      EXPECT_FALSE(ResampleImage(table, preview, c.width, c.height));
      EXPECT_FALSE(table.ImageExists(preview));
      EXPECT_TRUE(table.ImageExists(SourceImage));
    }
  }
  ImageTable table;
  EXPECT_FALSE(ResampleImage(table, 3, 10, 10));  // names no image
  EXPECT_FALSE(ResampleImage(table, NoImage, 10, 10));
}

TEST(ResampleTest, DepthAndSourceDepthAreKept) {
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    ImageTable table;
    ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 6, 3, depth));
    table.Find(WorkingImage)->source_depth = 8;  // as read from a paletted file
    ASSERT_TRUE(ResampleImage(table, WorkingImage, 9, 2));
    const RasterImage* image = table.Find(WorkingImage);
    EXPECT_EQ(image->depth, depth);
    EXPECT_EQ(image->source_depth, 8);
    EXPECT_EQ(table.ImageHasAlpha(WorkingImage), depth == 32);
    EXPECT_EQ(image->width, 9);
    EXPECT_EQ(image->height, 2);
  }
}

TEST(ResampleTest, TwentyFourBitImagesNeverGoThroughTheCubic) {
  // The same pictures that the cubic turns into 0, 63, 192, 255 and into
  // rows of 15, 227, 15: linear interpolation between centres, and an
  // unchanged width left as it is.
  ImageTable table;
  MakeGrey(table, WorkingImage, 2, 1, 24, {0, 255});
  ASSERT_TRUE(ResampleImage(table, WorkingImage, 4, 1));
  const int enlarged[] = {0, 64, 191, 255};  // 0.75 x 0 + 0.25 x 255 = 63.75
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(PixelAt(table, WorkingImage, x, 0)[1], enlarged[x]) << x;
  }

  MakeGrey(table, WorkingImage, 3, 1, 24, {0, 255, 0});
  ASSERT_TRUE(ResampleImage(table, WorkingImage, 3, 2));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(PixelAt(table, WorkingImage, 0, y)[0], 0);
    EXPECT_EQ(PixelAt(table, WorkingImage, 1, y)[0], 255);
    EXPECT_EQ(PixelAt(table, WorkingImage, 2, y)[0], 0);
  }
}

TEST(ResampleTest, TransparentColourBleedsIntoOpaquePixels) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 2, 1, 32));
  RasterImage* image = table.Find(WorkingImage);
  const Pixel transparent_red = {0, 0, 255, 0};
  const Pixel opaque_blue = {255, 0, 0, 255};
  std::memcpy(image->pixels.get(), transparent_red.data(), 4);
  std::memcpy(image->pixels.get() + 4, opaque_blue.data(), 4);
  ASSERT_TRUE(ResampleImage(table, WorkingImage, 4, 1));
  // Every channel follows 0, 63, 192, 255 or its mirror on its own: the
  // mostly opaque third pixel carries a quarter of the transparent red.
  EXPECT_EQ(PixelAt(table, WorkingImage, 2, 0), (Pixel{192, 0, 63, 192}));
  EXPECT_EQ(PixelAt(table, WorkingImage, 1, 0), (Pixel{63, 0, 192, 63}));
}

std::vector<uint8_t> BytesOf(const ImageTable& table, ImageId id) {
  const RasterImage* image = table.Find(id);
  return std::vector<uint8_t>(image->pixels.get(),
                              image->pixels.get() + image->Layout().ByteSize());
}

TEST(ResampleTest, CopyGivesWhatDuplicateThenResampleGives) {
  struct Case {
    int depth, width, height;
  };
  for (const Case& c : {Case{24, 7, 3}, Case{24, 19, 11}, Case{24, 13, 9},
                        Case{32, 5, 4}, Case{32, 20, 13}, Case{32, 13, 9}}) {
    SCOPED_TRACE(std::to_string(c.depth) + " bits to " +
                 std::to_string(c.width) + " x " + std::to_string(c.height));
    ImageTable expected, got;
    for (ImageTable* table : {&expected, &got}) {
      std::mt19937 random(11);
      ASSERT_TRUE(table->CreateBlankImage(SourceImage, 13, 9, c.depth));
      table->Find(SourceImage)->source_depth = 4;
      FillRandom(*table, SourceImage, random);
      ASSERT_TRUE(table->CreateBlankImage(WorkingImage, 2, 2, 24));
    }
    ASSERT_EQ(expected.DuplicateImage(SourceImage, WorkingImage), WorkingImage);
    ASSERT_TRUE(ResampleImage(expected, WorkingImage, c.width, c.height));
    ASSERT_TRUE(
        ResampleCopy(got, SourceImage, WorkingImage, c.width, c.height));

    const RasterImage* want = expected.Find(WorkingImage);
    const RasterImage* have = got.Find(WorkingImage);
    ASSERT_NE(have, nullptr);
    EXPECT_EQ(have->width, want->width);
    EXPECT_EQ(have->height, want->height);
    EXPECT_EQ(have->depth, want->depth);
    EXPECT_EQ(have->source_depth, 4);
    EXPECT_EQ(BytesOf(got, WorkingImage), BytesOf(expected, WorkingImage));
    EXPECT_EQ(BytesOf(got, SourceImage), BytesOf(expected, SourceImage));
    EXPECT_NE(have->pixels.get(), got.Find(SourceImage)->pixels.get());
  }
}

TEST(ResampleTest, CopyFailuresAndTheSourceAsTarget) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 3, 3, 24));
  // No source: the target keeps its picture.
  EXPECT_FALSE(ResampleCopy(table, SourceImage, WorkingImage, 5, 5));
  EXPECT_EQ(table.GetImageWidth(WorkingImage), 3);
  ASSERT_TRUE(table.CreateBlankImage(SourceImage, 4, 4, 32));
  EXPECT_FALSE(ResampleCopy(table, SourceImage, NewImage, 5, 5));

  // A size that cannot be made leaves the target empty, the source whole.
  EXPECT_FALSE(ResampleCopy(table, SourceImage, WorkingImage, 0, 5));
  EXPECT_FALSE(table.ImageExists(WorkingImage));
  EXPECT_EQ(table.GetImageWidth(SourceImage), 4);

  // The source as its own target is resampled in place.
  EXPECT_TRUE(ResampleCopy(table, SourceImage, SourceImage, 6, 2));
  EXPECT_EQ(table.GetImageWidth(SourceImage), 6);
  EXPECT_EQ(table.GetImageHeight(SourceImage), 2);
}

// A large picture's rows are made in two halves on two threads. Each
// half has a band of its own and makes the intermediate rows at its seam
// again: the bytes are those of one thread, for both orders of the passes,
// every build of them, and bands of the fewest rows that work.
TEST(ResampleTest, TwoThreadsMakeTheBytesOfOne) {
  struct Passes {
    const char* name;
    resample_internal::PassSet passes;
    int depth;
  };
  std::vector<Passes> builds = {
      {"cubic", resample_internal::CubicPassesBaseline(), 32},
      {"stretch", resample_internal::StretchPassesBaseline(), 24}};
  if (resample_internal::CpuHasAvx2()) {
    builds.push_back({"cubic AVX2", resample_internal::CubicPassesAvx2(), 32});
    builds.push_back(
        {"stretch AVX2", resample_internal::StretchPassesAvx2(), 24});
  }
  struct Size {
    int width, height, new_width, new_height;
  };
  // Horizontal pass first, then vertical first; each has more output
  // pixels than the rows are shared out from.
  const Size sizes[] = {{1200, 301, 600, 601}, {601, 1199, 600, 599}};
  std::mt19937 random(2);
  for (const Passes& build : builds) {
    for (const Size& s : sizes) {
      ASSERT_GE(int64_t{s.new_width} * s.new_height,
                resample_internal::kRowsSharedFrom);
      PixelLayout from, to;
      PixelMemory source =
          AllocatePixels(s.width, s.height, build.depth, &from);
      for (size_t i = 0; i < from.ByteSize(); ++i) {
        source[i] = static_cast<uint8_t>(random());
      }
      const resample_internal::Plane in{source.get(), from.stride};
      for (size_t band_bytes :
           {resample_internal::kIntermediateBandBytes, size_t{1}}) {
        SCOPED_TRACE(testing::Message()
                     << build.name << " " << s.width << "x" << s.height
                     << " to " << s.new_width << "x" << s.new_height
                     << ", bands of " << band_bytes << " bytes");
        PixelMemory one =
            AllocatePixels(s.new_width, s.new_height, build.depth, &to);
        PixelMemory two =
            AllocatePixels(s.new_width, s.new_height, build.depth, &to);
        ASSERT_TRUE(resample_internal::RunTwoPasses(
            build.passes, in, s.width, s.height, {one.get(), to.stride},
            s.new_width, s.new_height, band_bytes, 1));
        ASSERT_TRUE(resample_internal::RunTwoPasses(
            build.passes, in, s.width, s.height, {two.get(), to.stride},
            s.new_width, s.new_height, band_bytes, 2));
        ASSERT_EQ(std::memcmp(one.get(), two.get(), to.ByteSize()), 0);
      }
    }
  }
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// The smoothing stretch of 24-bit images: box averages when shrinking,
// linear interpolation when enlarging. Run: ctest -R SmoothStretch
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/image/image_table.h"
#include "core/resample/resample.h"
#include "core/resample/resample_kernels.h"

namespace pixtrate {
namespace {

// Fills a 24-bit image with random bytes and returns them per pixel, top
// row first, three channels each.
std::vector<int> FillRandom(ImageTable& table, ImageId id,
                            std::mt19937& random) {
  RasterImage* image = table.Find(id);
  const PixelLayout layout = image->Layout();
  std::vector<int> values;
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t v = static_cast<uint8_t>(random());
        image->pixels[layout.Offset(x, y) + c] = v;
        values.push_back(v);
      }
    }
  }
  return values;
}

int ChannelAt(const ImageTable& table, ImageId id, int x, int y, int c) {
  const RasterImage* image = table.Find(id);
  return image->pixels[image->Layout().Offset(x, y) + c];
}

TEST(SmoothStretchTest, IntegerShrinksGiveTheRoundedMeanOfEachBlock) {
  struct Case {
    int width, height, block_x, block_y;
  };
  // Blocks of 2 x 2 and 4 x 4 can average to a half, which rounds up; blocks
  // of 3 x 3 and 3 x 1 test weights that are not exact in binary.
  for (const Case& c : {Case{4, 4, 2, 2}, Case{16, 8, 4, 4}, Case{6, 3, 3, 3},
                        Case{9, 5, 3, 1}, Case{10, 10, 5, 2}}) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " in blocks of " << c.block_x
                 << "x" << c.block_y);
    for (int seed = 0; seed < 20; ++seed) {
      std::mt19937 random(seed);
      ImageTable table;
      ASSERT_TRUE(table.CreateBlankImage(WorkingImage, c.width, c.height));
      const std::vector<int> values = FillRandom(table, WorkingImage, random);
      const int new_width = c.width / c.block_x;
      const int new_height = c.height / c.block_y;
      ASSERT_TRUE(ResampleImage(table, WorkingImage, new_width, new_height));
      const int count = c.block_x * c.block_y;
      for (int y = 0; y < new_height; ++y) {
        for (int x = 0; x < new_width; ++x) {
          for (int ch = 0; ch < 3; ++ch) {
            int sum = 0;
            for (int dy = 0; dy < c.block_y; ++dy) {
              for (int dx = 0; dx < c.block_x; ++dx) {
                const int sx = x * c.block_x + dx;
                const int sy = y * c.block_y + dy;
                sum +=
                    values[static_cast<size_t>((sy * c.width + sx) * 3 + ch)];
              }
            }
            // The mean rounded half up, in integers.
            const int want = (2 * sum + count) / (2 * count);
            ASSERT_EQ(ChannelAt(table, WorkingImage, x, y, ch), want)
                << "pixel (" << x << ", " << y << ") channel " << ch
                << ", seed " << seed;
          }
        }
      }
    }
  }
}

TEST(SmoothStretchTest, UniformPicturesStayUniform) {
  struct Case {
    int width, height, new_width, new_height;
  };
  std::mt19937 random(5);
  for (const Case& c :
       {Case{7, 5, 13, 2}, Case{100, 3, 7, 9}, Case{1, 1, 5, 5},
        Case{33, 17, 1, 1}, Case{3, 7, 3, 100}, Case{2000, 3, 128, 64}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to "
                                    << c.new_width << "x" << c.new_height);
    ImageTable table;
    ASSERT_TRUE(table.CreateBlankImage(WorkingImage, c.width, c.height));
    const uint8_t colour[3] = {static_cast<uint8_t>(random()),
                               static_cast<uint8_t>(random()),
                               static_cast<uint8_t>(random())};
    RasterImage* image = table.Find(WorkingImage);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        std::memcpy(image->pixels.get() + image->Layout().Offset(x, y), colour,
                    3);
      }
    }
    ASSERT_TRUE(ResampleImage(table, WorkingImage, c.new_width, c.new_height));
    for (int y = 0; y < c.new_height; ++y) {
      for (int x = 0; x < c.new_width; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_EQ(ChannelAt(table, WorkingImage, x, y, ch), colour[ch])
              << "pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(SmoothStretchTest, EnlargingInterpolatesBetweenPixelCentres) {
  // 2 x 2 to 4 x 4: output centres fall a quarter of the way between input
  // centres, and outside the outermost centres the edge pixel is repeated.
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 2, 2));
  RasterImage* image = table.Find(WorkingImage);
  const int corners[2][2] = {{0, 64}, {128, 255}};  // [y][x]
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::memset(image->pixels.get() + image->Layout().Offset(x, y),
                  corners[y][x], 3);
    }
  }
  ASSERT_TRUE(ResampleImage(table, WorkingImage, 4, 4));
  const double at[4][2] = {{1, 0}, {0.75, 0.25}, {0.25, 0.75}, {0, 1}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      double want = 0;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) want += at[y][j] * at[x][i] * corners[j][i];
      }
      // The weights are exact in binary, so the exact value rounded half up.
      EXPECT_EQ(ChannelAt(table, WorkingImage, x, y, 1),
                static_cast<int>(want + 0.5))
          << "pixel (" << x << ", " << y << ")";
    }
  }
}

// Every build of the passes, and the intermediate made in bands of the
// fewest rows that work, give the bytes of the baseline build with the
// whole intermediate at once.
TEST(SmoothStretchTest, EveryBuildAndBandingOfThePassesGivesTheSameBytes) {
  struct Version {
    const char* name;
    resample_internal::PassSet passes;
    size_t band_bytes;
  };
  std::vector<Version> versions = {
      {"narrow bands", resample_internal::StretchPassesBaseline(), 1}};
  if (resample_internal::CpuHasAvx2()) {
    versions.push_back({"AVX2", resample_internal::StretchPassesAvx2(),
                        resample_internal::kIntermediateBandBytes});
    versions.push_back(
        {"AVX2, narrow bands", resample_internal::StretchPassesAvx2(), 1});
  }
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    auto side = [&] { return 1 + static_cast<int>(random() % 50); };
    const int width = side(), height = side(), new_width = side(),
              new_height = side();
    SCOPED_TRACE(testing::Message() << width << "x" << height << " to "
                                    << new_width << "x" << new_height);
    PixelLayout from, to;
    PixelMemory source = AllocatePixels(width, height, 24, &from);
    for (size_t i = 0; i < from.ByteSize(); ++i) {
      source[i] = static_cast<uint8_t>(random());
    }
    const resample_internal::Plane in{source.get(), from.stride};
    PixelMemory whole = AllocatePixels(new_width, new_height, 24, &to);
    ASSERT_TRUE(resample_internal::RunTwoPasses(
        resample_internal::StretchPassesBaseline(), in, width, height,
        {whole.get(), to.stride}, new_width, new_height, size_t{1} << 30));
    for (const Version& v : versions) {
      SCOPED_TRACE(v.name);
      PixelMemory got = AllocatePixels(new_width, new_height, 24, &to);
      ASSERT_TRUE(resample_internal::RunTwoPasses(
          v.passes, in, width, height, {got.get(), to.stride}, new_width,
          new_height, v.band_bytes));
      ASSERT_EQ(std::memcmp(whole.get(), got.get(), to.ByteSize()), 0);
    }
  }
}

}  // namespace
}  // namespace pixtrate

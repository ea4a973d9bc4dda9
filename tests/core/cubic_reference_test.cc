// SPDX-License-Identifier: MIT
// The cubic resampler against a plain, unoptimised computation of the same
// filter written here from its description: one pixel at a time, a fresh
// vector of weights per output sample, every sum in scalar doubles. The two
// must agree to the byte. Run: ctest -R CubicReference
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "core/image/image_table.h"
#include "core/resample/resample.h"
#include "core/resample/resample_kernels.h"

namespace pixtrate {
namespace {

// A 4-channel picture indexed as it is stored: row 0 is the bottom row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;

  uint8_t& At(int x, int stored_row, int channel) {
    return bytes[(static_cast<size_t>(stored_row) * width + x) * 4 + channel];
  }
};

double Filter(double x) {
  const double b = 1.0 / 3.0;
  const double c = 1.0 / 3.0;
  const double p0 = (6.0 - 2.0 * b) / 6.0;
  const double p2 = (-18.0 + 12.0 * b + 6.0 * c) / 6.0;
  const double p3 = (12.0 - 9.0 * b - 6.0 * c) / 6.0;
  const double q0 = (8.0 * b + 24.0 * c) / 6.0;
  const double q1 = (-12.0 * b - 48.0 * c) / 6.0;
  const double q2 = (6.0 * b + 30.0 * c) / 6.0;
  const double q3 = (-b - 6.0 * c) / 6.0;
  const double t = std::abs(x);
  if (t < 1.0) return (p3 * t + p2) * t * t + p0;
  if (t < 2.0) return ((q3 * t + q2) * t + q1) * t + q0;
  return 0.0;
}

// Resamples one line of n samples to m samples; `sample(k)` reads input k.
// Raw sums, before rounding, are what the overshoot test looks at.
template <class Sample>
std::vector<double> ResampleLine(int n, int m, Sample sample) {
  const double scale = static_cast<double>(m) / n;
  const double width = scale < 1.0 ? 2.0 / scale : 2.0;
  const double fscale = scale < 1.0 ? scale : 1.0;
  const int window = 2 * static_cast<int>(std::ceil(width)) + 1;
  std::vector<double> sums;
  for (int i = 0; i < m; ++i) {
    const double center = i / scale + (0.5 / scale - 0.5);
    int left = static_cast<int>(std::floor(center - width));
    int right = static_cast<int>(std::ceil(center + width));
    if (left < 0) left = 0;
    if (right > n - 1) right = n - 1;
    if (right - left + 1 > window) left += 1;
    std::vector<double> weights;
    double total = 0.0;
    for (int k = left; k <= right; ++k) {
      weights.push_back(Filter((center - k) * fscale) * fscale);
      total += weights.back();
    }
    if (total > 0.0 && total != 1.0) {
      for (double& w : weights) w /= total;
    }
    double acc = 0.0;
    for (int k = left; k <= right; ++k) acc += weights[k - left] * sample(k);
    sums.push_back(acc);
  }
  return sums;
}

uint8_t ToByte(double acc) {
  const int value = static_cast<int>(acc + 0.5);
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

Picture Horizontal(Picture& in, int new_width) {
  Picture out{
      new_width, in.height,
      std::vector<uint8_t>(static_cast<size_t>(new_width) * in.height * 4)};
  for (int row = 0; row < in.height; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      const std::vector<double> sums = ResampleLine(
          in.width, new_width, [&](int k) { return in.At(k, row, channel); });
      for (int x = 0; x < new_width; ++x) {
        out.At(x, row, channel) = ToByte(sums[x]);
      }
    }
  }
  return out;
}

Picture Vertical(Picture& in, int new_height) {
  Picture out{
      in.width, new_height,
      std::vector<uint8_t>(static_cast<size_t>(in.width) * new_height * 4)};
  for (int x = 0; x < in.width; ++x) {
    for (int channel = 0; channel < 4; ++channel) {
      const std::vector<double> sums = ResampleLine(
          in.height, new_height, [&](int k) { return in.At(x, k, channel); });
      for (int row = 0; row < new_height; ++row) {
        out.At(x, row, channel) = ToByte(sums[row]);
      }
    }
  }
  return out;
}

Picture Reference(Picture in, int new_width, int new_height) {
  if (static_cast<long long>(in.width) * new_height <
      static_cast<long long>(in.height) * new_width) {
    Picture middle = Vertical(in, new_height);
    return Horizontal(middle, new_width);
  }
  Picture middle = Horizontal(in, new_width);
  return Vertical(middle, new_height);
}

void ExpectSameBytes(const uint8_t* got, const std::vector<uint8_t>& want) {
  for (size_t k = 0; k < want.size(); ++k) {
    ASSERT_EQ(got[k], want[k])
        << "byte " << k << " (pixel " << k / 4 << ", channel " << k % 4 << ")";
  }
}

TEST(CubicReferenceTest, MatchesAPlainComputationOnRandomPictures) {
  struct Size {
    int width, height, new_width, new_height;
  };
  std::vector<Size> sizes = {
      {1, 1, 1, 7},     {1, 9, 1, 3},      {13, 1, 5, 1},    {1, 17, 23, 1},
      {2, 2, 1, 1},     {30, 20, 7, 3},    {7, 3, 40, 29},   {50, 8, 9, 51},
      {19, 19, 19, 23}, {64, 48, 31, 48},  {3, 100, 200, 2}, {97, 61, 30, 200},
      {200, 3, 1, 1},   {123, 77, 122, 32}};
  std::mt19937 random(20240601);
  for (int i = 0; i < 40; ++i) {
    auto side = [&] { return 1 + static_cast<int>(random() % 60); };
    sizes.push_back({side(), side(), side(), side()});
  }
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " to "
                                    << s.new_width << "x" << s.new_height);
    ImageTable table;
    ASSERT_TRUE(table.CreateBlankImage(WorkingImage, s.width, s.height, 32));
    RasterImage* image = table.Find(WorkingImage);
    Picture in{s.width, s.height, {}};
    for (size_t k = 0; k < image->Layout().ByteSize(); ++k) {
      // Mostly extremes, so that sums overshoot and get clamped.
      const uint32_t r = random();
      image->pixels[k] =
          static_cast<uint8_t>(r % 3 == 0 ? r >> 8 : (r & 1) * 255);
      in.bytes.push_back(image->pixels[k]);
    }
    const Picture want = Reference(in, s.new_width, s.new_height);
    if (s.width == s.new_width && s.height == s.new_height) continue;

    // Each build of the passes on its own, then the one this CPU picks.
    // A band of 1 byte holds the fewest rows that work: the band's edges
    // then fall between almost every pair of rows.
    struct Version {
      const char* name;
      resample_internal::PassSet passes;
      size_t band_bytes;
    };
    std::vector<Version> versions = {
        {"baseline", resample_internal::CubicPassesBaseline(),
         resample_internal::kIntermediateBandBytes},
        {"baseline, narrow bands", resample_internal::CubicPassesBaseline(),
         1}};
    if (resample_internal::CpuHasAvx2()) {
      versions.push_back({"AVX2", resample_internal::CubicPassesAvx2(),
                          resample_internal::kIntermediateBandBytes});
    }
    for (const Version& v : versions) {
      SCOPED_TRACE(v.name);
      std::vector<uint8_t> got(want.bytes.size());
      ASSERT_TRUE(resample_internal::RunTwoPasses(
          v.passes, {in.bytes.data(), 4 * static_cast<size_t>(s.width)},
          s.width, s.height, {got.data(), 4 * static_cast<size_t>(s.new_width)},
          s.new_width, s.new_height, v.band_bytes));
      ExpectSameBytes(got.data(), want.bytes);
    }
    ASSERT_TRUE(ResampleImage(table, WorkingImage, s.new_width, s.new_height));
    ExpectSameBytes(table.Find(WorkingImage)->pixels.get(), want.bytes);
  }
}

TEST(CubicReferenceTest, OvershootNearHardEdgesIsClamped) {
  const std::vector<int> values = {0, 0, 0, 255, 255, 255};
  const std::vector<double> sums = ResampleLine(
      6, 17, [&](int k) { return static_cast<double>(values[k]); });
  const auto [low, high] = std::minmax_element(sums.begin(), sums.end());
  ASSERT_LT(*low, -0.5) << "the case should undershoot";
  ASSERT_GT(*high, 255.5) << "the case should overshoot";

  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 6, 1, 32));
  for (int x = 0; x < 6; ++x) {
    std::memset(table.Find(WorkingImage)->pixels.get() + 4 * x, values[x], 4);
  }
  ASSERT_TRUE(ResampleImage(table, WorkingImage, 17, 1));
  // The 1-pixel-high vertical pass keeps values that are already bytes.
  const uint8_t* got = table.Find(WorkingImage)->pixels.get();
  EXPECT_EQ(got[4 * (low - sums.begin())], 0);
  EXPECT_EQ(got[4 * (high - sums.begin())], 255);
}

}  // namespace
}  // namespace pixtrate

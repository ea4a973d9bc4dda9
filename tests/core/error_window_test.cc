// SPDX-License-Identifier: MIT
// The machinery every error-diffusion decider is compiled from, driven with
// kernels of other shapes than the dithering table's: every share reaches
// the pixel it is meant for, truncated as C divides, however many
// neighbours a kernel has and however far it reaches. Run: ctest -R
// ErrorWindow
#include "core/convert/error_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/convert/ink_diffusion.h"

namespace pixtrate {
namespace {

// Jarvis, Judice and Ninke: twelve neighbours, two rows down, two pixels
// either side, a divisor that is no power of two.
constexpr ErrorShare kJarvisShares[] = {
    {1, 0, 7}, {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
    {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
constexpr DiffusionKernel kJarvis{kJarvisShares, 48};
// No share for the pixel on the right, one that skips it.
constexpr ErrorShare kSkipShares[] = {{2, 0, 1}, {0, 1, 2}, {-1, 3, 1}};
constexpr DiffusionKernel kSkip{kSkipShares, 5};
// Reaching three to the left and none to the right below.
constexpr ErrorShare kLeftShares[] = {{1, 0, 2}, {-3, 1, 1}, {-1, 1, 1}};
constexpr DiffusionKernel kLeft{kLeftShares, 4};

constexpr int kWidth = 11, kHeight = 9;

using Grid = std::vector<std::vector<int>>;

Grid RandomErrors(uint32_t seed) {
  std::mt19937 random(seed);
  Grid d(kHeight, std::vector<int>(kWidth));
  for (auto& row : d) {
    for (int& e : row) e = static_cast<int>(random() % 1601) - 800;
  }
  return d;
}

// What each pixel receives when every pixel sends its error `d` by the
// kernel's shares straight into the picture; shares outside it are lost.
Grid Received(const DiffusionKernel& kernel, const Grid& d) {
  Grid received(kHeight, std::vector<int>(kWidth, 0));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (const ErrorShare& s : kernel.shares) {
        const int tx = x + s.dx, ty = y + s.dy;
        if (tx < 0 || tx >= kWidth || ty >= kHeight) continue;
        received[ty][tx] += d[y][x] * s.parts / kernel.divisor;
      }
    }
  }
  return received;
}

// The same through ErrorWindow, as the deciders drive it: each pixel's
// error rows, its own row's window, and the share of its left neighbour
// carried apart.
template <const DiffusionKernel& kKernel>
Grid ThroughTheWindow(const Grid& d) {
  using Shape = KernelShape<kKernel>;
  using Window = ErrorWindow<kKernel, int>;
  std::vector<std::vector<int>> rows(Shape::kBelow + 1);
  // Stale values in every cell: the farthest row must be stored, not
  // added to, the first time a row reaches it.
  for (auto& row : rows) row.assign(kWidth + 2 * Shape::kMargin, 1 << 20);
  for (auto& cell : rows[0]) cell = 0;
  for (int r = 1; r < Shape::kBelow; ++r) {
    for (auto& cell : rows[static_cast<size_t>(r)]) cell = 0;
  }
  Grid received(kHeight, std::vector<int>(kWidth, 0));
  for (int y = 0; y < kHeight; ++y) {
    const int* here = rows[0].data() + Shape::kMargin;
    typename Window::BelowRows below;
    for (size_t r = 0; r < below.size(); ++r) {
      below[r] = rows[r + 1].data() + Shape::kMargin;
    }
    Window window;
    int right = 0;
    for (int x = 0; x < kWidth; ++x) {
      received[y][x] = here[x] + window.Ahead() + right;
      const int e = d[y][x];
      window.Send(
          [&](auto parts) {
            return e * decltype(parts)::value / kKernel.divisor;
          },
          below, x - Shape::kLeft);
      right = e * Shape::kRightParts / kKernel.divisor;
    }
    window.Finish(below, kWidth - Shape::kLeft);
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
  }
  return received;
}

template <const DiffusionKernel& kKernel>
void ExpectEveryShareArrives(const std::string& name) {
  SCOPED_TRACE(name);
  for (uint32_t seed : {1u, 2u, 3u}) {
    const Grid d = RandomErrors(seed);
    const Grid wanted = Received(kKernel, d);
    const Grid seen = ThroughTheWindow<kKernel>(d);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(seen[y][x], wanted[y][x])
            << "pixel " << x << "," << y << " seed " << seed;
      }
    }
  }
}

TEST(ErrorWindowTest, EveryShareReachesItsPixelOnce) {
  ExpectEveryShareArrives<kFloydSteinbergKernel>("floyd-steinberg");
  ExpectEveryShareArrives<kAtkinsonKernel>("atkinson");
  ExpectEveryShareArrives<kJarvis>("jarvis");
  ExpectEveryShareArrives<kSkip>("no right neighbour");
  ExpectEveryShareArrives<kLeft>("far to the left");
}

TEST(ErrorWindowTest, KernelShapeIsReadFromTheShares) {
  using Jarvis = KernelShape<kJarvis>;
  EXPECT_EQ(Jarvis::kLeft, 2);
  EXPECT_EQ(Jarvis::kRight, 2);
  EXPECT_EQ(Jarvis::kBelow, 2);
  EXPECT_EQ(Jarvis::kRightParts, 7);
  EXPECT_EQ(Jarvis::kAheadParts, 12);
  // 7 appears again below, so the entry keeps it too: 7, 5, 3 and 1.
  EXPECT_EQ(Jarvis::kKept, 4);
  using Skip = KernelShape<kSkip>;
  EXPECT_EQ(Skip::kRightParts, 0);
  EXPECT_EQ(Skip::kBelow, 3);
  EXPECT_EQ(Skip::kMargin, 2);
  using Floyd = KernelShape<kFloydSteinbergKernel>;
  EXPECT_EQ(Floyd::kKept, 3);
  EXPECT_EQ(sizeof(EntryOf<kFloydSteinbergKernel>), 16u);
}

// A table entry holds each share C's division gives, and the right
// neighbour's as a distance in the table.
TEST(ErrorWindowTest, EntriesHoldTheTruncatedShares) {
  using Shape = KernelShape<kJarvis>;
  for (int d : {-767, -48, -47, -1, 0, 1, 47, 48, 500, 767}) {
    const EntryOf<kJarvis> entry = MakeEntry<kJarvis>(3, d);
    EXPECT_EQ(entry.value, 3);
    for (int p : Shape::kKeptParts) {
      EXPECT_EQ(entry.shares[static_cast<size_t>(Shape::SlotOf(p))], d * p / 48)
          << d << " x " << p;
    }
    EXPECT_EQ(entry.right_step,
              d * 7 / 48 * static_cast<int>(sizeof(EntryOf<kJarvis>)))
        << d;
  }
}

// The planes formats take their shares in vector lanes, with shifts for a
// divisor that is a power of two and division for any other.
template <int kParts, int kDivisor>
void ExpectLaneSharesTruncate() {
  for (int v :
       {-100000, -4097, -17, -16, -15, -1, 0, 1, 15, 16, 17, 4097, 100000}) {
    const InkLanes lanes = {v, -v, v / 3, 0};
    const InkLanes share =
        ink_lanes::Share<kParts, kDivisor>(lanes, lanes < InkLanes{});
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(share[i], lanes[i] * kParts / kDivisor)
          << lanes[i] << " x " << kParts << " / " << kDivisor;
    }
  }
}

TEST(ErrorWindowTest, LaneSharesTruncateAsCDivides) {
  ExpectLaneSharesTruncate<7, 16>();
  ExpectLaneSharesTruncate<1, 8>();
  ExpectLaneSharesTruncate<5, 48>();
  ExpectLaneSharesTruncate<2, 3>();
}

}  // namespace
}  // namespace pixtrate

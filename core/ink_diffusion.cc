// SPDX-License-Identifier: MIT
#include "core/ink_diffusion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/pixel_channels.h"
#include "core/raster_image.h"

namespace pixtrate {
namespace {

using Lanes = InkDiffusion::Lanes;

// Why 32 bits hold every error. A pixel's error d = v - p has |d| <= 255 +
// what it received, since its channel and the ink's both lie in 0..255.
// With Floyd-Steinberg a pixel receives at most 7/16 of its left
// neighbour's error and 9/16 of the largest in the row above, so the
// largest error D of row y keeps to D(y) <= 255 + 7/16 D(y) + 9/16 D(y-1),
// that is D(y) <= D(y - 1) + 453.4, whatever the width. Atkinson passes on
// at most 6/8, so its errors stay within 1020.
constexpr int64_t kLargestError = int64_t{454} * kMaxImageSide;
// The right share is taken of 7 (v - p), with |v| <= 255 + kLargestError,
// and the decision adds three channels of v.
static_assert(7 * (kLargestError + 2 * 255) < INT32_MAX);
static_assert(3 * (kLargestError + 255) < INT32_MAX);

constexpr int kMargin = 2;  // cells beside the picture for its shares

template <int i>
inline Lanes Broadcast(Lanes v) {
  return __builtin_shufflevector(v, v, i, i, i, i);
}

constexpr Lanes kThree = {-1, -1, -1, 0};  // keeps the three channels
constexpr Lanes kFull = {255, 255, 255, 0};

// The four bytes at p, each in its lane.
inline Lanes FourBytes(const uint8_t* p) {
#if defined(__SSE2__)
  // Widened in two steps; GCC takes the bytes apart one by one otherwise.
  int32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(word);
  return reinterpret_cast<Lanes>(
      _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
#else
  using Bytes = uint8_t __attribute__((vector_size(4)));
  Bytes bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return __builtin_convertvector(bytes, Lanes);
#endif
}

// Lane i's sign in bit i.
inline unsigned SignBits(Lanes lanes) {
#if defined(__SSE2__)
  return static_cast<unsigned>(
      _mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
#else
  return (lanes[0] & 1) | (lanes[1] & 2) | (lanes[2] & 4) | (lanes[3] & 8);
#endif
}

// How a pixel of value v decides. With n channels of 255 in the ink:
//   white is at least as near as black when 2 (v0 + v1 + v2) >= 765,
//   white is at least as near as the ink when twice the sum of the
//     channels that the ink lacks is >= 255 (3 - n),
//   the ink is nearer than black when twice the sum of its channels is
//     > 255 n.
// Each sum has a lane of its own, which adds to its own channel those of
// two shuffles of v (lane 3, always 0, stands in where it adds fewer), so
// that the sums take two steps; each condition is then "sum > threshold".
struct SumLanes {
  std::array<int, 4> from_a, from_b;  // the lanes each lane adds
  int inked, lacking, all;            // the lane of each sum
  std::array<int, 4> thresholds;
  std::array<int, 4> ink;  // -1 in the lanes of the ink's 255s, else 0
  // The value decided by the conditions that hold, in SignBits order:
  // white when both of white's hold, else the ink when its holds, else
  // black.
  std::array<uint16_t, 16> value_of;
};

constexpr SumLanes SumLanesFor(unsigned full) {
  int in[3] = {}, out[3] = {}, n = 0, lacking = 0;
  for (int i = 0; i < 3; ++i) {
    if (full >> i & 1) {
      in[n++] = i;
    } else {
      out[lacking++] = i;
    }
  }
  // One side has one channel, the other two: the lone channel's lane holds
  // it alone, the pair's first lane the pair, and its second lane all three.
  const int* const lone = n == 1 ? in : out;
  const int* const pair = n == 1 ? out : in;
  SumLanes s{{3, 3, 3, 3}, {3, 3, 3, 3}, 0, 0, 0, {}, {}, {}};
  s.from_a[pair[0]] = pair[1];
  s.all = pair[1];
  s.from_a[pair[1]] = lone[0];
  s.from_b[pair[1]] = pair[0];
  s.inked = n == 1 ? lone[0] : pair[0];
  s.lacking = n == 1 ? pair[0] : lone[0];
  s.thresholds[s.inked] = 255 * n / 2;
  s.thresholds[s.lacking] = (255 * (3 - n) + 1) / 2 - 1;
  s.thresholds[s.all] = 382;
  s.thresholds[3] = INT32_MAX;
  for (int i = 0; i < 3; ++i) s.ink[i] = full >> i & 1 ? -1 : 0;
  for (unsigned bits = 0; bits < s.value_of.size(); ++bits) {
    const bool white = (bits >> s.lacking & 1) && (bits >> s.all & 1);
    s.value_of[bits] = white ? 0 : (bits >> s.inked & 1) ? 2 : 1;
  }
  return s;
}

inline Lanes LanesOf(const std::array<int, 4>& a) {
  return Lanes{a[0], a[1], a[2], a[3]};
}

}  // namespace

InkDiffusion::InkDiffusion(ColorValue ink, bool floyd_steinberg, int width)
    : floyd_(floyd_steinberg), ink_(FullChannels(ink)), width_(width) {
  const size_t cells = static_cast<size_t>(width) + 2 * kMargin;
  for (int r = 0; r < (floyd_ ? 2 : 3); ++r) rows_[r].assign(cells, Lanes{});
}

template <int kBytesPerPixel, bool kBlend>
void InkDiffusion::DecideRow(const uint8_t* source, int k, uint16_t* values) {
  if (floyd_) {
    DiffuseFor<kBytesPerPixel, kBlend, true>(source, k, values);
  } else {
    DiffuseFor<kBytesPerPixel, kBlend, false>(source, k, values);
  }
}

template <int kBytesPerPixel, bool kBlend, bool kFloyd>
void InkDiffusion::DiffuseFor(const uint8_t* source, int k, uint16_t* values) {
  // The kernel compiled for this ink's channels; the first that matches.
  [&]<size_t... i>(std::index_sequence<i...>) {
    static_cast<void>(
        ((ink_ == kInks[i] &&
          (Diffuse<kBytesPerPixel, kBlend, kFloyd, kInks[i]>(source, k, values),
           true)) ||
         ...));
  }
  (std::make_index_sequence<kInks.size()>());
}

// The decision waits on the share from the pixel on the left, and the
// next pixel on the share of this one: that path is kept short. The share
// for the right is made for either value of each of the ink's channels (0
// or 255) while the decision is made, and chosen when it is known. The
// shares for the cells below that are still receiving stay in registers,
// so that each cell of the row below is written once, when its last share
// from this row is known.
template <int kBytesPerPixel, bool kBlend, bool kFloyd, unsigned kInk>
void InkDiffusion::Diffuse(const uint8_t* source, int k, uint16_t* values) {
  static constexpr SumLanes kSums = SumLanesFor(kInk);
  constexpr int kInked = kSums.inked, kLacking = kSums.lacking,
                kAll = kSums.all;
  const Lanes thresholds = LanesOf(kSums.thresholds);
  const Lanes ink = LanesOf(kSums.ink);
  const int width = width_;
  const Lanes* const here = rows_[0].data() + kMargin;
  Lanes* const below = rows_[1].data() + kMargin;
  Lanes* const below2 = kFloyd ? nullptr : rows_[2].data() + kMargin;
  Lanes right{};       // for (x, y)
  Lanes right2{};      // Atkinson: for (x + 1, y), from x - 1
  Lanes below_left{};  // for (x - 1, y + 1), less what x sends
  Lanes below_here{};  // for (x, y + 1), less what is to come
  // Atkinson adds into the row below, which already holds what the row
  // above sent two rows down: its margin cell must not keep growing.
  if constexpr (!kFloyd) below[-1] = Lanes{};
  const auto step = [&](int x, Lanes c) {
    const Lanes v = (c + here[x]) + right;
    const Lanes sums =
        (v + __builtin_shufflevector(v, v, kSums.from_a[0], kSums.from_a[1],
                                     kSums.from_a[2], kSums.from_a[3])) +
        __builtin_shufflevector(v, v, kSums.from_b[0], kSums.from_b[1],
                                kSums.from_b[2], kSums.from_b[3]);
    const Lanes holds = sums > thresholds;
    values[x] = kSums.value_of[SignBits(holds)];
    // The lanes where the colour decided has 255: all three for white, the
    // ink's for the ink.
    const Lanes full = (Broadcast<kLacking>(holds) & Broadcast<kAll>(holds)) |
                       (Broadcast<kInked>(holds) & ink);
    const Lanes below_zero = v < Lanes{}, below_full = v < kFull;
    const Lanes d = v - (full & kFull);
    if constexpr (kFloyd) {
      // 7/16 right, 3/16 below left, 5/16 below, 1/16 below right, each
      // rounded toward zero by raising a negative one by 15 first.
      const Lanes v2 = v + v, v7 = (v2 + v2) + (v2 + v);
      const Lanes if_zero = (v7 + (below_zero & 15)) >> 4;
      const Lanes if_full = (v7 + ((below_full & 15) - 7 * kFull)) >> 4;
      right = if_zero ^ (full & (if_full ^ if_zero));
      // Each multiple of d has d's sign, so one mask raises the three.
      const Lanes raise = (d < Lanes{}) & 15;
      const Lanes d2 = d + d, d3 = d2 + d, d5 = (d2 + d2) + d;
      below[x - 1] = below_left + ((d3 + raise) >> 4);
      below_left = below_here + ((d5 + raise) >> 4);
      below_here = (d + raise) >> 4;
    } else {
      // An eighth to the two on the right, the three below and the one two
      // rows below; the remaining quarter is dropped.
      const Lanes if_zero = (v + (below_zero & 7)) >> 3;
      const Lanes if_full = (v + ((below_full & 7) - kFull)) >> 3;
      const Lanes eighth = if_zero ^ (full & (if_full ^ if_zero));
      right = right2 + eighth;
      right2 = eighth;
      below[x - 1] += below_left + eighth;
      below_left = below_here + eighth;
      below_here = eighth;
      below2[x] = eighth;
    }
  };
  int x = 0;
  if constexpr (kBytesPerPixel == 3 && !kBlend) {
    // Four bytes at once, the fourth masked off; the last pixel of a row
    // may have no byte after it.
    for (; x < width - 1; ++x) step(x, FourBytes(source + 3 * x) & kThree);
  }
  for (; x < width; ++x) {
    const uint8_t* const p = source + x * kBytesPerPixel;
    step(x,
         Lanes{BlendedChannel<kBlend>(p, 0, k), BlendedChannel<kBlend>(p, 1, k),
               BlendedChannel<kBlend>(p, 2, k), 0});
  }
  // The row's last cell below; then the row below, now complete, becomes
  // this row, and Atkinson's row two below the row below.
  if constexpr (kFloyd) {
    below[width - 1] = below_left;
    std::swap(rows_[0], rows_[1]);
  } else {
    below[width - 1] += below_left;
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  }
}

template void InkDiffusion::DecideRow<3, false>(const uint8_t*, int, uint16_t*);
template void InkDiffusion::DecideRow<4, false>(const uint8_t*, int, uint16_t*);
template void InkDiffusion::DecideRow<4, true>(const uint8_t*, int, uint16_t*);

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_INK_DIFFUSION_H_
#define PIXTRATE_CORE_CONVERT_INK_DIFFUSION_H_

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/color.h"
#include "core/base/pixel_channels.h"
#include "core/convert/error_window.h"
#include "core/image/raster_image.h"

namespace pixtrate {

// Blue, green, red and a lane kept 0, as a pixel is stored.
using InkLanes = int32_t __attribute__((vector_size(16)));

namespace ink_lanes {

inline constexpr InkLanes kThree = {-1, -1, -1, 0};  // the three channels
inline constexpr InkLanes kFull = {255, 255, 255, 0};

template <int i>
inline InkLanes Broadcast(InkLanes v) {
  return __builtin_shufflevector(v, v, i, i, i, i);
}

// The four bytes at p, each in its lane.
inline InkLanes FourBytes(const uint8_t* p) {
#if defined(__SSE2__)
  // Widened in two steps; GCC takes the bytes apart one by one otherwise.
  int32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(word);
  return reinterpret_cast<InkLanes>(
      _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
#else
  using Bytes = uint8_t __attribute__((vector_size(4)));
  Bytes bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return __builtin_convertvector(bytes, InkLanes);
#endif
}

// Lane i's sign in bit i.
inline unsigned SignBits(InkLanes lanes) {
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

inline InkLanes LanesOf(const std::array<int, 4>& a) {
  return InkLanes{a[0], a[1], a[2], a[3]};
}

// kParts * v by shifts and additions: SSE2 has no 32-bit lane product.
template <int kParts>
inline InkLanes Times(InkLanes v) {
  InkLanes sum{};
  Unrolled<8 * sizeof(int)>([&](auto bit) {
    if constexpr ((kParts >> bit & 1) != 0) sum += v << decltype(bit)::value;
  });
  return sum;
}

// kParts * v / kDivisor, truncated toward zero as C divides; `negative` is
// -1 in the lanes where v < 0. A power of two divides by raising a
// negative product by the divisor less one, then shifting.
template <int kParts, int kDivisor>
inline InkLanes Share(InkLanes v, InkLanes negative) {
  if constexpr (std::has_single_bit(static_cast<unsigned>(kDivisor))) {
    constexpr int kShift = std::countr_zero(static_cast<unsigned>(kDivisor));
    return (Times<kParts>(v) + (negative & (kDivisor - 1))) >> kShift;
  } else {
    return Times<kParts>(v) / kDivisor;
  }
}

}  // namespace ink_lanes

// Which inks the planes deciders know: their decision is compiled for each
// ink's channels.
class InkChannels {
 public:
  // The channels of an ink that are 255, as stored: bit 0 blue, 1 green,
  // 2 red; 0 for an ink with a channel other than 0 and 255.
  static constexpr unsigned FullChannels(ColorValue ink) {
    const int channel[3] = {BlueOf(ink), GreenOf(ink), RedOf(ink)};
    unsigned full = 0;
    for (int i = 0; i < 3; ++i) {
      if (channel[i] != 0 && channel[i] != 255) return 0;
      if (channel[i] == 255) full |= 1u << i;
    }
    return full;
  }
  // Red and yellow.
  static constexpr std::array<unsigned, 2> kInks = {0b100, 0b110};
  static constexpr bool Takes(ColorValue ink) {
    for (unsigned full : kInks) {
      if (full != 0 && full == FullChannels(ink)) return true;
    }
    return false;
  }
};

// Error diffusion for the formats of a black and a colour ink on white:
// each pixel becomes whichever of white, black and the ink lies nearest to
// its colour plus the error it has received, by squared distance (ties go
// to white, then black), and each channel's error is spread as one tone's
// is, by kMethod's shares, each truncated toward zero as C divides.
//
// A pixel's three channels travel together in one vector of 32-bit lanes,
// so that the error of all three is one step of arithmetic. The inks do not
// span the colours (no mix of white, black and red makes green), so what
// they cannot make is passed on and keeps growing; 32 bits still hold it
// exactly for every picture there can be (the bound is below).
template <Dither kMethod>
class InkDiffusion {
  using Shape = KernelShape<KernelOf<kMethod>()>;
  using Window = ErrorWindow<KernelOf<kMethod>(), InkLanes>;

  // Why 32 bits hold every error. A pixel's error d = v - p has |d| <= 255
  // + what it received, since its channel and the ink's both lie in
  // 0..255. It receives at most a/D of the largest error of its own row
  // and the rest of the D parts (at most) of the largest of the rows
  // above, so the largest error of row y keeps to D(y) <= D(y - 1) + 255 D
  // / (D - a), whatever the width (Floyd-Steinberg: 453.4 a row).
  static constexpr int64_t kLargestError =
      (int64_t{255} * Shape::kDivisor + Shape::kDivisor - Shape::kAheadParts -
       1) /
      (Shape::kDivisor - Shape::kAheadParts) * kMaxImageSide;
  // A share is taken of a multiple of v - p, with |v| <= 255 + the
  // largest error, raised by less than the divisor; the decision adds
  // three channels of v.
  static_assert(Shape::kMostParts * (kLargestError + 2 * 255) +
                    Shape::kDivisor <
                INT32_MAX);
  static_assert(3 * (kLargestError + 255) < INT32_MAX);

 public:
  // `ink` is one that InkChannels::Takes().
  InkDiffusion(ColorValue ink, int width)
      : ink_(InkChannels::FullChannels(ink)), width_(width) {
    for (std::vector<InkLanes>& row : rows_) {
      row.assign(static_cast<size_t>(width) + 2 * Shape::kMargin, InkLanes{});
    }
  }

  // Decides the next row of stored pixels (blue, green, red (, alpha)),
  // laid over the background channel value k first when kBlend:
  // values[x] = 0 white, 1 black, 2 the ink. Rows must come in order.
  template <int kBytesPerPixel, bool kBlend>
  void DecideRow(const uint8_t* source, int k, uint16_t* values) {
    // The kernel compiled for this ink's channels; the first that matches.
    [&]<size_t... i>(std::index_sequence<i...>) {
      static_cast<void>(
          ((ink_ == InkChannels::kInks[i] &&
            (Diffuse<kBytesPerPixel, kBlend, InkChannels::kInks[i]>(source, k,
                                                                    values),
             true)) ||
           ...));
    }
    (std::make_index_sequence<InkChannels::kInks.size()>());
  }

 private:
  template <int kBytesPerPixel, bool kBlend, unsigned kInk>
  void Diffuse(const uint8_t* source, int k, uint16_t* values);

  unsigned ink_;  // FullChannels
  int width_;
  // The errors received by this row and the rows below, with room for
  // shares beside the picture.
  std::array<std::vector<InkLanes>, Shape::kBelow + 1> rows_;
};

// The decision waits on the share from the pixel on the left, and the
// next pixel on the share of this one: that path is kept short. The share
// for the right is made for either value of each of the ink's channels (0
// or 255) while the decision is made, and chosen when it is known.
template <Dither kMethod>
template <int kBytesPerPixel, bool kBlend, unsigned kInk>
void InkDiffusion<kMethod>::Diffuse(const uint8_t* source, int k,
                                    uint16_t* values) {
  using ink_lanes::Broadcast, ink_lanes::FourBytes, ink_lanes::kFull,
      ink_lanes::kThree, ink_lanes::LanesOf, ink_lanes::Share,
      ink_lanes::SignBits, ink_lanes::SumLanes;
  static constexpr SumLanes kSums = ink_lanes::SumLanesFor(kInk);
  constexpr int kInked = kSums.inked, kLacking = kSums.lacking,
                kAll = kSums.all;
  constexpr int kParts = Shape::kRightParts, kDivisor = Shape::kDivisor;
  const InkLanes thresholds = LanesOf(kSums.thresholds);
  const InkLanes ink = LanesOf(kSums.ink);
  const int width = width_;
  const InkLanes* const here = rows_[0].data() + Shape::kMargin;
  typename Window::BelowRows below;
  for (size_t r = 0; r < below.size(); ++r) {
    below[r] = rows_[r + 1].data() + Shape::kMargin;
  }
  Window window;
  InkLanes right{};  // for (x, y): from its left neighbour, and from afar
  const auto step = [&](int x, InkLanes c) {
    const InkLanes v = (c + here[x]) + right;
    const InkLanes sums =
        (v + __builtin_shufflevector(v, v, kSums.from_a[0], kSums.from_a[1],
                                     kSums.from_a[2], kSums.from_a[3])) +
        __builtin_shufflevector(v, v, kSums.from_b[0], kSums.from_b[1],
                                kSums.from_b[2], kSums.from_b[3]);
    const InkLanes holds = sums > thresholds;
    values[x] = kSums.value_of[SignBits(holds)];
    // The lanes where the colour decided has 255: all three for white, the
    // ink's for the ink.
    const InkLanes full =
        (Broadcast<kLacking>(holds) & Broadcast<kAll>(holds)) |
        (Broadcast<kInked>(holds) & ink);
    const InkLanes d = v - (full & kFull);
    const InkLanes negative = d < InkLanes{};
    window.Send([&](auto parts) { return Share<parts, kDivisor>(d, negative); },
                below, x - Shape::kLeft);
    if constexpr (kParts != 0) {
      // The right share of v - 0 and of v - 255, whichever was decided.
      const InkLanes if_zero = Share<kParts, kDivisor>(v, v < InkLanes{});
      const InkLanes if_full = Share<kParts, kDivisor>(v - kFull, v < kFull);
      right = window.Ahead() + (if_zero ^ (full & (if_full ^ if_zero)));
    } else {
      right = window.Ahead();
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
    step(x, InkLanes{BlendedChannel<kBlend>(p, 0, k),
                     BlendedChannel<kBlend>(p, 1, k),
                     BlendedChannel<kBlend>(p, 2, k), 0});
  }
  // The row below, now complete, becomes this row, and this spent row the
  // farthest, which is stored before it is added to.
  window.Finish(below, width - Shape::kLeft);
  std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_INK_DIFFUSION_H_

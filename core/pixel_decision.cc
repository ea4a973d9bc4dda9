// SPDX-License-Identifier: MIT
#include "core/pixel_decision.h"

#include <algorithm>
#include <cstring>

namespace pixtrate {
namespace {

constexpr int kWhiteTone = 765;  // 3 * 255
constexpr int kMargin = 2;       // error cells beside the picture

// The largest error a pixel can pass on, and so the bound of its value:
// a pixel's own error is its value (dark, value <= 3N) or its value - 765
// (light, value > 3N), and it receives at most that much again in shares
// (16/16 for Floyd-Steinberg, 6/8 for Atkinson). By induction no error
// exceeds 765 either way, and every value lies in -765 .. 1530.
constexpr int kMaxError = kWhiteTone;
constexpr int kValueRange = kWhiteTone + 2 * kMaxError + 1;

constexpr BayerMatrix MakeBayer8() {
  BayerMatrix m{};  // M1 = [0]
  for (int n = 1; n < 8; n *= 2) {
    BayerMatrix next{};
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const int v = 4 * m[y][x];
        next[y][x] = static_cast<uint8_t>(v);
        next[y][x + n] = static_cast<uint8_t>(v + 2);
        next[y + n][x] = static_cast<uint8_t>(v + 3);
        next[y + n][x + n] = static_cast<uint8_t>(v + 1);
      }
    }
    m = next;
  }
  return m;
}
constexpr BayerMatrix kBayer8 = MakeBayer8();

// One channel laid over the background value k by the pixel's alpha:
// (c*a + k*(255 - a) + 127) / 255. The sum never exceeds 65152, and up to
// 65534 (x + 1 + x / 256) / 256 is exactly x / 255, with shifts only.
inline int Over(int c, int alpha, int k) {
  const unsigned x = static_cast<unsigned>(c * alpha + k * (255 - alpha) + 127);
  return static_cast<int>((x + 1 + (x >> 8)) >> 8);
}

// The channel sum of a stored pixel (blue, green, red (, alpha)), laid over
// the background k first when kBlend.
template <int kBytesPerPixel, bool kBlend>
inline int RawTone(const uint8_t* p, int k) {
  if constexpr (kBlend) {
    const int a = p[3];
    return Over(p[0], a, k) + Over(p[1], a, k) + Over(p[2], a, k);
  } else {
    return p[0] + p[1] + p[2];
  }
}

// Writes one pixel pure black or white (shade 0 or 0xFF), keeping the
// alpha of the source pixel.
template <int kBytesPerPixel>
inline void Paint(const uint8_t* source, uint8_t* target, uint32_t shade) {
  if constexpr (kBytesPerPixel == 4) {
    const uint32_t word = (shade * 0x010101u) | (uint32_t{source[3]} << 24);
    std::memcpy(target, &word, 4);
  } else {
    target[0] = target[1] = target[2] = static_cast<uint8_t>(shade);
  }
}

// The tone after inversion: flip - sign * raw, with (0, -1) or (765, 1).
struct ToneRule {
  int k;     // background channel value
  int flip;  // 0 or 765
  int sign;  // 1 or -1
};

template <int kBytesPerPixel, bool kBlend>
inline int Tone(const uint8_t* p, const ToneRule& rule) {
  return rule.flip + rule.sign * RawTone<kBytesPerPixel, kBlend>(p, rule.k);
}

}  // namespace

const BayerMatrix& Bayer8() { return kBayer8; }

int ToneOf(int red, int green, int blue, int alpha,
           const OutputOptions& options) {
  int s = red + green + blue;
  if (options.background != Background::kNone) {
    const int k = options.background == Background::kWhite ? 255 : 0;
    s = Over(red, alpha, k) + Over(green, alpha, k) + Over(blue, alpha, k);
  }
  return options.invert ? kWhiteTone - s : s;
}

DarkDecider::DarkDecider(const OutputOptions& options, int width,
                         int bytes_per_pixel)
    : dither_(options.dither),
      width_(width),
      bytes_per_pixel_(bytes_per_pixel),
      light_above_(3 * options.threshold),
      // Without alpha every pixel is opaque and a background changes
      // nothing: (c*255 + 127) / 255 = c.
      blend_(options.background != Background::kNone && bytes_per_pixel == 4),
      background_(options.background == Background::kWhite ? 255 : 0),
      invert_(options.invert) {
  for (int s = 0; s <= kWhiteTone; ++s) {
    const int tone = invert_ ? kWhiteTone - s : s;
    shade_[s] = tone > light_above_ ? 0xFF : 0;
  }
  if (dither_ == Dither::kFloydSteinberg || dither_ == Dither::kAtkinson) {
    shares_.resize(kValueRange);
    for (int v = -kMaxError; v <= kWhiteTone + kMaxError; ++v) {
      const int d = v > light_above_ ? v - kWhiteTone : v;
      Shares& shares = shares_[static_cast<size_t>(v + kMaxError)];
      if (dither_ == Dither::kFloydSteinberg) {
        shares = {
            static_cast<int16_t>(d * 7 / 16), static_cast<int16_t>(d * 3 / 16),
            static_cast<int16_t>(d * 5 / 16), static_cast<int16_t>(d * 1 / 16)};
      } else {
        const auto eighth = static_cast<int16_t>(d / 8);
        shares = {eighth, eighth, eighth, eighth};
      }
    }
    for (std::vector<int>& row : errors_) {
      row.assign(static_cast<size_t>(width) + 2 * kMargin, 0);
    }
  }
}

void DarkDecider::DecideRow(const uint8_t* source, uint8_t* target,
                            uint8_t* dark) {
  if (bytes_per_pixel_ == 3) {
    DecideRowOf<3, false>(source, target, dark);
  } else if (blend_) {
    DecideRowOf<4, true>(source, target, dark);
  } else {
    DecideRowOf<4, false>(source, target, dark);
  }
  ++y_;
}

// Each path reads a pixel, decides it and paints it in one loop: the reads
// and writes run alongside the decisions instead of in passes of their own.
// Decisions are made with arithmetic, not branches: dithered decisions
// follow no pattern a branch predictor could learn.
template <int kBytesPerPixel, bool kBlend>
void DarkDecider::DecideRowOf(const uint8_t* source, uint8_t* target,
                              uint8_t* dark) {
  const int width = width_;  // `dark` may alias any member
  const ToneRule rule{background_, invert_ ? kWhiteTone : 0, invert_ ? -1 : 1};
  const int light_above = light_above_;

  switch (dither_) {
    case Dither::kNone: {
      // The default: tone, inversion and threshold in one table look-up.
      const uint8_t* shade = shade_.data();
      for (int x = 0; x < width; ++x) {
        const uint32_t s =
            shade[RawTone<kBytesPerPixel, kBlend>(source, rule.k)];
        Paint<kBytesPerPixel>(source, target, s);
        dark[x] = static_cast<uint8_t>(~s & 1);
        source += kBytesPerPixel;
        target += kBytesPerPixel;
      }
      return;
    }

    case Dither::kBayer: {
      // Light when 64 * s > 3N * (2 * M[y mod 8][x mod 8] + 1): the matrix
      // spreads 64 thresholds evenly around 3N, in integers.
      int limit[8];
      const std::array<uint8_t, 8>& m = kBayer8[static_cast<size_t>(y_ & 7)];
      for (int i = 0; i < 8; ++i) limit[i] = light_above * (2 * m[i] + 1);
      for (int x = 0; x < width; ++x) {
        const int light =
            64 * Tone<kBytesPerPixel, kBlend>(source, rule) > limit[x & 7];
        Paint<kBytesPerPixel>(source, target, 0xFFu & -light);
        dark[x] = static_cast<uint8_t>(light ^ 1);
        source += kBytesPerPixel;
        target += kBytesPerPixel;
      }
      return;
    }

    // A pixel's value is its tone plus the error it has received; its own
    // error (value - 765 when light, value when dark) goes to the
    // neighbours not yet visited, each share truncated toward zero as C's
    // division does. Shares for pixels beside the picture land in the margin
    // cells and are never read; those below the last row are never read
    // either. The shares for the right and for the cells below that are
    // still receiving stay in registers, so a cell of the row below is
    // written once, when its last share from this row is known.
    case Dither::kFloydSteinberg: {
      // 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
      const int* const here = errors_[0].data() + kMargin;
      int* const below = errors_[1].data() + kMargin;
      const Shares* const shares_of = shares_.data() + kMaxError;
      // 64-bit, so that the value indexes the table without a sign
      // extension on the serial path.
      ptrdiff_t right = 0;  // for (x, y)
      int below_left = 0;   // for (x - 1, y + 1), less the 3/16 of x
      int below_here = 0;   // for (x, y + 1), less the 5/16 and 3/16 to come
      for (int x = 0; x < width; ++x) {
        const ptrdiff_t v =
            (Tone<kBytesPerPixel, kBlend>(source, rule) + here[x]) + right;
        const Shares& shares = shares_of[v];
        right = shares.right;
        below[x - 1] = below_left + shares.below_left;
        below_left = below_here + shares.below;
        below_here = shares.below_right;
        const int light = v > light_above;
        Paint<kBytesPerPixel>(source, target, 0xFFu & -light);
        dark[x] = static_cast<uint8_t>(light ^ 1);
        source += kBytesPerPixel;
        target += kBytesPerPixel;
      }
      below[width - 1] = below_left;
      // The row below, now complete in every cell, becomes the current one.
      std::swap(errors_[0], errors_[1]);
      return;
    }

    case Dither::kAtkinson: {
      // An eighth to each of the two pixels to the right, the three below
      // and the one two rows below; the remaining quarter is dropped. The
      // row below already holds what the row above sent two rows down; the
      // row two below starts fresh.
      const int* const here = errors_[0].data() + kMargin;
      int* const below = errors_[1].data() + kMargin;
      int* const below2 = errors_[2].data() + kMargin;
      const Shares* const shares_of = shares_.data() + kMaxError;
      // The shares of the two pixels to the left; the nearer one is added
      // last, so that the serial path is one addition and a load.
      ptrdiff_t left = 0, left2 = 0;
      int below_left = 0;  // for (x - 1, y + 1), less the share of x
      int below_here = 0;  // for (x, y + 1), from x - 1
      below[-1] = 0;       // a margin cell: keep its sum from growing
      for (int x = 0; x < width; ++x) {
        const ptrdiff_t v =
            (Tone<kBytesPerPixel, kBlend>(source, rule) + here[x] + left2) +
            left;
        const int share = shares_of[v].right;
        left2 = left;
        left = share;
        below[x - 1] += below_left + share;
        below_left = below_here + share;
        below_here = share;
        below2[x] = share;
        const int light = v > light_above;
        Paint<kBytesPerPixel>(source, target, 0xFFu & -light);
        dark[x] = static_cast<uint8_t>(light ^ 1);
        source += kBytesPerPixel;
        target += kBytesPerPixel;
      }
      below[width - 1] += below_left;
      std::rotate(errors_.begin(), errors_.begin() + 1, errors_.end());
      return;
    }
  }
}

}  // namespace pixtrate

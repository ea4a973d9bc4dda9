// SPDX-License-Identifier: MIT
#include "core/convert/automatic_threshold.h"

#include <array>
#include <cstdint>

#include "core/convert/prepared_rows.h"
#include "core/convert/value_decider.h"

namespace pixtrate {
namespace {

// The compilers' 128-bit integers; __extension__ tells -Wpedantic that they
// are meant.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

constexpr int kTones = 766;  // s = 0 .. 765

using Histogram = std::array<uint64_t, kTones>;

Histogram TonesOf(const PixelAccess& picture, const OutputOptions& options) {
  Histogram count{};
  const int step = picture.BytesPerPixel();
  PreparedRows rows(options, picture.width(), step);
  // Prepared rows that are already laid over the background are not laid
  // over it again.
  const Background background =
      rows.LeaveBackground() ? options.background : Background::kNone;
  for (int y = 0; y < picture.height(); ++y) {
    const uint8_t* row = rows.Prepare(picture.PixelAddress(0, y));
    for (int x = 0; x < picture.width(); ++x) {
      const uint8_t* p = row + x * step;
      ++count[static_cast<size_t>(
          ToneOf(p[2], p[1], p[0], step == 4 ? p[3] : 255, background))];
    }
  }
  return count;
}

// Unsigned numbers of four 64-bit limbs, low first: a score's square times
// the other side's sizes needs up to about 200 bits.
using Wide = std::array<uint64_t, 4>;

Wide WideOf(Uint128 v) {
  return {static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64), 0, 0};
}

// a b, which the scores keep below 2^256.
Wide Times(const Wide& a, const Wide& b) {
  Wide product{};
  for (size_t i = 0; i < 4; ++i) {
    Uint128 carry = 0;
    for (size_t j = 0; i + j < 4; ++j) {
      const Uint128 t =
          static_cast<Uint128>(a[i]) * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
  }
  return product;
}

bool Below(const Wide& a, const Wide& b) {
  for (size_t i = 4; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// A split's score as the fraction numerator / denominator: |T S0 - N0 ST|
// squared over N0 (T - N0).
struct Score {
  Uint128 spread;  // |T S0 - N0 ST|
  Uint128 sizes;   // N0 (T - N0)
};

// a < b, cross-multiplied: spread_a^2 sizes_b < spread_b^2 sizes_a.
bool Lower(const Score& a, const Score& b) {
  return Below(
      Times(Times(WideOf(a.spread), WideOf(a.spread)), WideOf(b.sizes)),
      Times(Times(WideOf(b.spread), WideOf(b.spread)), WideOf(a.sizes)));
}

}  // namespace

int AutomaticThreshold(const PixelAccess& picture,
                       const OutputOptions& options) {
  const Histogram count = TonesOf(picture, options);
  Int128 total = 0, total_sum = 0;
  for (int s = 0; s < kTones; ++s) {
    total += count[static_cast<size_t>(s)];
    total_sum += Int128{s} * count[static_cast<size_t>(s)];
  }
  int best = kDefaultThreshold;
  Score best_score{0, 0};
  bool found = false;
  Int128 dark = 0, dark_sum = 0;
  int s = 0;
  for (int n = 0; n <= kMaxThreshold; ++n) {
    for (; s <= 3 * n; ++s) {
      dark += count[static_cast<size_t>(s)];
      dark_sum += Int128{s} * count[static_cast<size_t>(s)];
    }
    if (dark == 0 || dark == total) continue;
    const Int128 spread = total * dark_sum - dark * total_sum;
    const Score score{static_cast<Uint128>(spread < 0 ? -spread : spread),
                      static_cast<Uint128>(dark * (total - dark))};
    if (!found || Lower(best_score, score)) {
      best = n;
      best_score = score;
      found = true;
    }
  }
  return best;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/resample/weight_table.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace pixtrate {
namespace {

// Filter coefficients from B and C. The results are fixed down to the last
// bit, so each is computed as written: the double nearest to one third, then
// the formula evaluated left to right.
constexpr double kB = 1.0 / 3.0;
constexpr double kC = 1.0 / 3.0;
constexpr double kP0 = (6.0 - 2.0 * kB) / 6.0;
constexpr double kP2 = (-18.0 + 12.0 * kB + 6.0 * kC) / 6.0;
constexpr double kP3 = (12.0 - 9.0 * kB - 6.0 * kC) / 6.0;
constexpr double kQ0 = (8.0 * kB + 24.0 * kC) / 6.0;
constexpr double kQ1 = (-12.0 * kB - 48.0 * kC) / 6.0;
constexpr double kQ2 = (6.0 * kB + 30.0 * kC) / 6.0;
constexpr double kQ3 = (-kB - 6.0 * kC) / 6.0;
constexpr double kSupport = 2.0;

// Divides the entry's weights by their total unless that is already 1 (or
// not positive, which leaves nothing sensible to divide by).
void Normalise(double* weights, int count) {
  double total = 0.0;
  for (int j = 0; j < count; ++j) total += weights[j];
  if (total > 0.0 && total != 1.0) {
    for (int j = 0; j < count; ++j) weights[j] /= total;
  }
}

}  // namespace

bool WeightTable::Allocate(int inputs, int outputs, int window) {
  inputs_ = inputs;
  outputs_ = outputs;
  window_ = window;
  spans_.reset(new (std::nothrow) WeightSpan[static_cast<size_t>(outputs)]);
  weights_.reset(new (std::nothrow) double[static_cast<size_t>(outputs) *
                                           static_cast<size_t>(window)]);
  return spans_ != nullptr && weights_ != nullptr;
}

double MitchellFilter(double x) {
  const double t = std::fabs(x);
  if (t < 1.0) return (kP3 * t + kP2) * t * t + kP0;
  if (t < 2.0) return ((kQ3 * t + kQ2) * t + kQ1) * t + kQ0;
  return 0.0;
}

bool BuildCubicWeights(int inputs, int outputs, WeightTable* table) {
  const double scale = static_cast<double>(outputs) / inputs;
  double width = kSupport;
  double filter_scale = 1.0;
  if (scale < 1.0) {
    // Shrinking: the filter covers the width of an output pixel.
    width = kSupport / scale;
    filter_scale = scale;
  }
  const int window = 2 * static_cast<int>(std::ceil(width)) + 1;
  if (!table->Allocate(inputs, outputs, window)) return false;

  for (int i = 0; i < outputs; ++i) {
    // Not (i + 0.5) / scale - 0.5: equal on paper, but the sums differ in the
    // last bit and that decides bytes.
    const double center = i / scale + (0.5 / scale - 0.5);
    int left = static_cast<int>(std::max(std::floor(center - width), 0.0));
    const int right = static_cast<int>(
        std::min(std::ceil(center + width), static_cast<double>(inputs - 1)));
    // The sample dropped here lies at least `width` from the centre, where
    // the filter is 0.
    if (right - left + 1 > window) ++left;
    double* weights = table->mutable_weights(i);
    for (int k = left; k <= right; ++k) {
      weights[k - left] =
          MitchellFilter((center - k) * filter_scale) * filter_scale;
    }
    Normalise(weights, right - left + 1);
    table->mutable_span(i) = WeightSpan{left, right};
  }
  return true;
}

bool BuildStretchWeights(int inputs, int outputs, WeightTable* table) {
  // Positions are kept as exact integers: in units of 1 / outputs of an
  // input sample for the box, 1 / (2 outputs) for interpolation, so integer
  // ratios give exact weights such as 0.5 and 0.25.
  const int64_t n = inputs;
  const int64_t m = outputs;
  if (outputs < inputs) {
    // Input sample k covers [k m, (k + 1) m); output i covers [i n, (i + 1) n).
    const int window = static_cast<int>((n + m - 1) / m) + 1;
    if (!table->Allocate(inputs, outputs, window)) return false;
    for (int i = 0; i < outputs; ++i) {
      const int64_t begin = i * n;
      const int64_t end = begin + n;
      const int left = static_cast<int>(begin / m);
      const int right = static_cast<int>((end - 1) / m);
      double* weights = table->mutable_weights(i);
      for (int k = left; k <= right; ++k) {
        const int64_t overlap =
            std::min(end, (k + 1) * m) - std::max(begin, k * m);
        weights[k - left] =
            static_cast<double>(overlap) / static_cast<double>(n);
      }
      Normalise(weights, right - left + 1);
      table->mutable_span(i) = WeightSpan{left, right};
    }
    return true;
  }

  if (!table->Allocate(inputs, outputs, 2)) return false;
  for (int i = 0; i < outputs; ++i) {
    // The centre of output i in input samples is position / (2 m).
    const int64_t position = (2 * i + 1) * n - m;
    double* weights = table->mutable_weights(i);
    const int64_t k = position < 0 ? 0 : position / (2 * m);
    const int64_t rest = position < 0 ? 0 : position % (2 * m);
    if (rest == 0 || k >= n - 1) {
      weights[0] = 1.0;
      const int only = static_cast<int>(std::min(k, n - 1));
      table->mutable_span(i) = WeightSpan{only, only};
      continue;
    }
    weights[0] = static_cast<double>(2 * m - rest) / static_cast<double>(2 * m);
    weights[1] = static_cast<double>(rest) / static_cast<double>(2 * m);
    table->mutable_span(i) =
        WeightSpan{static_cast<int>(k), static_cast<int>(k + 1)};
  }
  return true;
}

}  // namespace pixtrate

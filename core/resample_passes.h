#ifndef PIXTRATE_CORE_RESAMPLE_PASSES_H_
#define PIXTRATE_CORE_RESAMPLE_PASSES_H_

// The two passes of a separable resampler, shared by the cubic resampler and
// the smoothing stretch. Each output sample is a sum of weight x input over
// the entry's input samples, accumulated in doubles in increasing input
// index. The four channels of a pixel are four lanes of one vector, so a
// vector add is four independent scalar adds: the bytes are those of a
// channel-by-channel loop. Only for use inside core/, which is compiled
// without fused multiply-adds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/weight_table.h"

namespace pixtrate::resample_internal {

typedef double Lanes __attribute__((vector_size(32)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

// A picture's memory as rows of bytes.
struct Plane {
  uint8_t* data = nullptr;
  size_t stride = 0;
  uint8_t* Row(int y) const { return data + static_cast<size_t>(y) * stride; }
};

inline Lanes Splat(double value) { return Lanes{value, value, value, value}; }

// Rounds half up (a sum plus 0.5 with the fraction dropped) and limits the
// result to 0..top.
inline IntLanes RoundAndLimit(Lanes value, int top) {
  IntLanes rounded = __builtin_convertvector(value + 0.5, IntLanes);
  rounded = rounded < 0 ? 0 : rounded;
  return rounded > top ? top : rounded;
}

// Blue, green, red, alpha bytes; every channel filtered.
struct Bgra8 {
  static constexpr size_t kPixelBytes = 4;
  static Lanes Load(const uint8_t* p) {
    return __builtin_convertvector((IntLanes{p[0], p[1], p[2], p[3]}), Lanes);
  }
  static void Store(uint8_t* p, Lanes sum) {
    const IntLanes v = RoundAndLimit(sum, 255);
    p[0] = static_cast<uint8_t>(v[0]);
    p[1] = static_cast<uint8_t>(v[1]);
    p[2] = static_cast<uint8_t>(v[2]);
    p[3] = static_cast<uint8_t>(v[3]);
  }
};

// Blue, green, red bytes; the fourth lane is 0 and never stored.
struct Bgr8 {
  static constexpr size_t kPixelBytes = 3;
  static Lanes Load(const uint8_t* p) {
    return __builtin_convertvector((IntLanes{p[0], p[1], p[2], 0}), Lanes);
  }
};

// Channels in 1/256 units, so that a picture passing two passes is rounded
// to bytes once, at the end.
struct Wide16 {
  static constexpr size_t kPixelBytes = 8;
  static Lanes Load(const uint8_t* p) {
    uint16_t c[4];
    std::memcpy(c, p, sizeof c);
    return __builtin_convertvector((IntLanes{c[0], c[1], c[2], c[3]}), Lanes);
  }
  static void Store(uint8_t* p, Lanes sum) {
    const IntLanes v = RoundAndLimit(sum * 256.0, 255 * 256);
    const uint16_t c[4] = {static_cast<uint16_t>(v[0]),
                           static_cast<uint16_t>(v[1]),
                           static_cast<uint16_t>(v[2]), 0};
    std::memcpy(p, c, sizeof c);
  }
};

// Bytes of a 24-bit picture made from Wide16 sums.
struct Bgr8FromWide {
  static constexpr size_t kPixelBytes = 3;
  static void Store(uint8_t* p, Lanes sum) {
    const IntLanes v = RoundAndLimit(sum * (1.0 / 256.0), 255);
    p[0] = static_cast<uint8_t>(v[0]);
    p[1] = static_cast<uint8_t>(v[1]);
    p[2] = static_cast<uint8_t>(v[2]);
  }
};

// Resamples each of `rows` rows. Four rows share each entry's weights and
// run as four independent sums, which keeps the adds of one sum from
// waiting on each other.
template <class In, class Out>
void HorizontalPass(const WeightTable& table, const Plane& from,
                    const Plane& to, int rows) {
  const int outputs = table.outputs();
  int y = 0;
  for (; y + 4 <= rows; y += 4) {
    const uint8_t* s0 = from.Row(y);
    const uint8_t* s1 = from.Row(y + 1);
    const uint8_t* s2 = from.Row(y + 2);
    const uint8_t* s3 = from.Row(y + 3);
    for (int i = 0; i < outputs; ++i) {
      const WeightSpan span = table.span(i);
      const double* weights = table.weights(i) - span.left;
      Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {};
      for (int k = span.left; k <= span.right; ++k) {
        const Lanes w = Splat(weights[k]);
        const size_t at = static_cast<size_t>(k) * In::kPixelBytes;
        a0 += w * In::Load(s0 + at);
        a1 += w * In::Load(s1 + at);
        a2 += w * In::Load(s2 + at);
        a3 += w * In::Load(s3 + at);
      }
      const size_t at = static_cast<size_t>(i) * Out::kPixelBytes;
      Out::Store(to.Row(y) + at, a0);
      Out::Store(to.Row(y + 1) + at, a1);
      Out::Store(to.Row(y + 2) + at, a2);
      Out::Store(to.Row(y + 3) + at, a3);
    }
  }
  for (; y < rows; ++y) {
    const uint8_t* s = from.Row(y);
    for (int i = 0; i < outputs; ++i) {
      const WeightSpan span = table.span(i);
      const double* weights = table.weights(i) - span.left;
      Lanes a = {};
      for (int k = span.left; k <= span.right; ++k) {
        a += Splat(weights[k]) *
             In::Load(s + static_cast<size_t>(k) * In::kPixelBytes);
      }
      Out::Store(to.Row(y) + static_cast<size_t>(i) * Out::kPixelBytes, a);
    }
  }
}

// Resamples each of `columns` columns, walking the rows in stored order.
// Every input row adds its share to a line of sums (`sums`, room for
// `columns` pixels), so memory is read row by row; each channel's sum still
// grows in increasing row index.
template <class In, class Out>
void VerticalPass(const WeightTable& table, const Plane& from, const Plane& to,
                  int columns, Lanes* sums) {
  for (int i = 0; i < table.outputs(); ++i) {
    const WeightSpan span = table.span(i);
    const double* weights = table.weights(i) - span.left;
    // The first term is added to 0, which changes no value.
    const uint8_t* row = from.Row(span.left);
    Lanes w = Splat(weights[span.left]);
    for (int x = 0; x < columns; ++x) {
      sums[x] = w * In::Load(row + static_cast<size_t>(x) * In::kPixelBytes);
    }
    for (int k = span.left + 1; k <= span.right; ++k) {
      row = from.Row(k);
      w = Splat(weights[k]);
      for (int x = 0; x < columns; ++x) {
        sums[x] += w * In::Load(row + static_cast<size_t>(x) * In::kPixelBytes);
      }
    }
    uint8_t* out = to.Row(i);
    for (int x = 0; x < columns; ++x) {
      Out::Store(out + static_cast<size_t>(x) * Out::kPixelBytes, sums[x]);
    }
  }
}

using TableBuilder = bool (*)(int inputs, int outputs, WeightTable* table);

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

// Resamples a w x h picture to W x H in two passes through one intermediate
// picture of Mid pixels. The first pass runs into the smaller of the two
// possible intermediates: vertical first when w x H < W x h. Each pass builds
// its weight table, and the first one's is freed before the second is built.
// False when memory cannot be had.
template <class In, class Mid, class Out>
bool RunTwoPasses(TableBuilder build, const Plane& from, int w, int h,
                  const Plane& to, int new_w, int new_h) {
  const bool vertical_first =
      static_cast<int64_t>(w) * new_h < static_cast<int64_t>(h) * new_w;
  const int mid_w = vertical_first ? w : new_w;
  const int mid_h = vertical_first ? new_h : h;
  const Plane mid{nullptr, static_cast<size_t>(mid_w) * Mid::kPixelBytes};
  std::unique_ptr<uint8_t, FreeBytes> mid_memory(static_cast<uint8_t*>(
      std::malloc(mid.stride * static_cast<size_t>(mid_h))));
  if (!mid_memory) return false;
  Plane middle = mid;
  middle.data = mid_memory.get();

  // One line of sums serves both vertical passes, whichever runs.
  const int sum_columns = vertical_first ? w : new_w;
  std::unique_ptr<Lanes[]> sums(new (std::nothrow)
                                    Lanes[static_cast<size_t>(sum_columns)]);
  if (!sums) return false;

  if (vertical_first) {
    {
      WeightTable table;
      if (!build(h, new_h, &table)) return false;
      VerticalPass<In, Mid>(table, from, middle, w, sums.get());
    }
    WeightTable table;
    if (!build(w, new_w, &table)) return false;
    HorizontalPass<Mid, Out>(table, middle, to, new_h);
    return true;
  }
  {
    WeightTable table;
    if (!build(w, new_w, &table)) return false;
    HorizontalPass<In, Mid>(table, from, middle, h);
  }
  WeightTable table;
  if (!build(h, new_h, &table)) return false;
  VerticalPass<Mid, Out>(table, middle, to, new_w, sums.get());
  return true;
}

}  // namespace pixtrate::resample_internal

#endif  // PIXTRATE_CORE_RESAMPLE_PASSES_H_

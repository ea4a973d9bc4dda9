// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_RESAMPLE_PASSES_H_
#define PIXTRATE_CORE_RESAMPLE_RESAMPLE_PASSES_H_

// The pass loops, included by resample_kernels.cc for the baseline CPU and
// by resample_kernels_avx2.cc under an AVX2 target. Everything here is in an
// unnamed namespace so that each includer keeps its own copy, compiled for
// its own instruction set.
//
// Each output sample is a sum of weight x input over the entry's input
// samples, in doubles, in increasing input index. The four channels of a
// pixel are the four lanes of one vector, so a vector add is four separate
// scalar adds and the bytes are those of a channel-by-channel loop. core/ is
// compiled without fused multiply-adds, so no product is fused into a sum.

#if defined(__SSE2__) && !defined(PIXTRATE_PASSES_GENERIC)
#define PIXTRATE_PASSES_SSE2 1
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/resample/resample_plane.h"
#include "core/resample/weight_table.h"

namespace pixtrate::resample_internal {
namespace {

typedef double Lanes __attribute__((vector_size(32)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

inline Lanes Splat(double value) { return Lanes{value, value, value, value}; }

// A sum plus 0.5 with the fraction dropped (towards zero): half up for the
// sums that matter; whatever lies below 0 is limited to 0 by the stores.
inline IntLanes AddHalfAndTruncate(Lanes sum) {
  return __builtin_convertvector(sum + 0.5, IntLanes);
}

// Loading four channels into lanes and storing them rounded and limited.
// The stores limit with saturating packs, to 0..255 for bytes and
// 0..65535 for words.
#if defined(PIXTRATE_PASSES_SSE2)

// Where the includer builds for AVX2 (PIXTRATE_PASSES_AVX2), one
// instruction each; the SSE2 forms are what the baseline build makes of them.
inline Lanes ToLanes(__m128i ints) {
#if defined(PIXTRATE_PASSES_AVX2)
  return reinterpret_cast<Lanes>(_mm256_cvtepi32_pd(ints));
#else
  return __builtin_convertvector(reinterpret_cast<IntLanes>(ints), Lanes);
#endif
}

inline Lanes WidenBytes(uint32_t bytes) {
  const __m128i packed = _mm_cvtsi32_si128(static_cast<int>(bytes));
#if defined(PIXTRATE_PASSES_AVX2)
  return ToLanes(_mm_cvtepu8_epi32(packed));
#else
  const __m128i zero = _mm_setzero_si128();
  return ToLanes(_mm_unpacklo_epi16(_mm_unpacklo_epi8(packed, zero), zero));
#endif
}

inline Lanes LoadBytes4(const uint8_t* p) {
  uint32_t bytes;
  std::memcpy(&bytes, p, 4);
  return WidenBytes(bytes);
}

// Reads four bytes and zeroes the fourth lane.
inline Lanes LoadBytes3Wide(const uint8_t* p) {
  uint32_t bytes;
  std::memcpy(&bytes, p, 4);
  return WidenBytes(bytes & 0x00FFFFFF);
}

inline Lanes LoadBytes3(const uint8_t* p) {
  return WidenBytes(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16));
}

inline Lanes LoadWords4(const uint8_t* p) {
  const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return ToLanes(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
}

inline uint32_t PackBytes(Lanes sum) {
  const __m128i ints = reinterpret_cast<__m128i>(AddHalfAndTruncate(sum));
  const __m128i words = _mm_packs_epi32(ints, ints);
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

inline void StoreBytes4(uint8_t* p, Lanes sum) {
  const uint32_t bytes = PackBytes(sum);
  std::memcpy(p, &bytes, 4);
}

inline void StoreBytes3(uint8_t* p, Lanes sum) {
  const uint32_t bytes = PackBytes(sum);
  std::memcpy(p, &bytes, 3);
}

inline void StoreWords4(uint8_t* p, Lanes sum) {
  // SSE2 packs only to signed words, hence the shift by 32768 and back.
  const __m128i shifted =
      _mm_sub_epi32(reinterpret_cast<__m128i>(AddHalfAndTruncate(sum)),
                    _mm_set1_epi32(32768));
  const __m128i words =
      _mm_xor_si128(_mm_packs_epi32(shifted, shifted), _mm_set1_epi16(-32768));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), words);
}

#else  // any other CPU: the same arithmetic, lane by lane

inline Lanes LoadBytes4(const uint8_t* p) {
  return Lanes{double(p[0]), double(p[1]), double(p[2]), double(p[3])};
}
inline Lanes LoadBytes3(const uint8_t* p) {
  return Lanes{double(p[0]), double(p[1]), double(p[2]), 0.0};
}
inline Lanes LoadBytes3Wide(const uint8_t* p) { return LoadBytes3(p); }
inline Lanes LoadWords4(const uint8_t* p) {
  uint16_t w[4];
  std::memcpy(w, p, sizeof w);
  return Lanes{double(w[0]), double(w[1]), double(w[2]), double(w[3])};
}

inline void StoreLimited(uint8_t* p, Lanes sum, int count) {
  const IntLanes v = AddHalfAndTruncate(sum);
  for (int c = 0; c < count; ++c) {
    p[c] = static_cast<uint8_t>(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
  }
}
inline void StoreBytes4(uint8_t* p, Lanes sum) { StoreLimited(p, sum, 4); }
inline void StoreBytes3(uint8_t* p, Lanes sum) { StoreLimited(p, sum, 3); }
inline void StoreWords4(uint8_t* p, Lanes sum) {
  const IntLanes v = AddHalfAndTruncate(sum);
  uint16_t w[4];
  for (int c = 0; c < 4; ++c) {
    w[c] = static_cast<uint16_t>(v[c] < 0 ? 0 : v[c] > 65535 ? 65535 : v[c]);
  }
  std::memcpy(p, w, sizeof w);
}

#endif

// Blue, green, red, alpha bytes; every channel filtered.
struct Bgra8 {
  static constexpr size_t kPixelBytes = 4;
  static Lanes Load(const uint8_t* p) { return LoadBytes4(p); }
  static Lanes LoadInside(const uint8_t* p) { return LoadBytes4(p); }
  static void Store(uint8_t* p, Lanes sum) { StoreBytes4(p, sum); }
};

// Blue, green, red bytes; the fourth lane is 0.
struct Bgr8 {
  static constexpr size_t kPixelBytes = 3;
  static Lanes Load(const uint8_t* p) { return LoadBytes3(p); }
  // For a pixel that is not the last of its row: one 4-byte read, which
  // takes the next pixel's first byte (or row padding) and drops it.
  static Lanes LoadInside(const uint8_t* p) { return LoadBytes3Wide(p); }
};

// Channels in 1/256 steps, so that a picture passing two passes is rounded
// to bytes once, at the end. The weights of the stretch are positive and
// sum to 1, so the channels stay within 0..255 x 256.
struct Wide16 {
  static constexpr size_t kPixelBytes = 8;
  static Lanes Load(const uint8_t* p) { return LoadWords4(p); }
  static Lanes LoadInside(const uint8_t* p) { return LoadWords4(p); }
  static void Store(uint8_t* p, Lanes sum) { StoreWords4(p, sum * 256.0); }
};

// Bytes of a 24-bit picture made from sums of Wide16 channels.
struct Bgr8FromWide {
  static constexpr size_t kPixelBytes = 3;
  static void Store(uint8_t* p, Lanes sum) {
    StoreBytes3(p, sum * (1.0 / 256.0));
  }
};

// Resamples each row. Four rows share each entry's weights and run as four
// independent sums, so the adds of one sum do not wait on each other.
template <class In, class Out>
void HorizontalPass(const WeightTable& table, const Plane& from,
                    const Plane& to, int rows) {
  const int outputs = table.outputs();
  // The last input pixel of a row is read on its own: a wide read there
  // could run past the end of the picture.
  const int last = table.inputs() - 1;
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
      const int inside_end = span.right < last ? span.right : last - 1;
      int k = span.left;
      for (; k <= inside_end; ++k) {
        const Lanes w = Splat(weights[k]);
        const size_t at = static_cast<size_t>(k) * In::kPixelBytes;
        a0 += w * In::LoadInside(s0 + at);
        a1 += w * In::LoadInside(s1 + at);
        a2 += w * In::LoadInside(s2 + at);
        a3 += w * In::LoadInside(s3 + at);
      }
      if (k <= span.right) {  // k is the last pixel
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

// Columns summed at once by the vertical pass: as many as the vector
// registers hold without spilling.
#if defined(PIXTRATE_PASSES_AVX2)
constexpr int kColumnsAtOnce = 8;
#else
constexpr int kColumnsAtOnce = 4;
#endif

// Resamples each column, walking the rows in stored order (sample 0 is the
// first stored row). Neighbouring columns run as separate sums side by side,
// so each input row is read a few pixels at a time from left to right.
template <class In, class Out>
void VerticalPass(const WeightTable& table, const Plane& from, const Plane& to,
                  int columns, int first_output, int end_output) {
  constexpr size_t kIn = In::kPixelBytes;
  constexpr size_t kOut = Out::kPixelBytes;
  for (int i = first_output; i < end_output; ++i) {
    const WeightSpan span = table.span(i);
    const double* weights = table.weights(i) - span.left;
    uint8_t* out = to.Row(i);
    // The last pixel of a row is left to the loop below: a wide read there
    // could run past the end of the picture.
    int x = 0;
    for (; x + kColumnsAtOnce < columns; x += kColumnsAtOnce) {
      Lanes sums[kColumnsAtOnce] = {};
      for (int k = span.left; k <= span.right; ++k) {
        const Lanes w = Splat(weights[k]);
        const uint8_t* p = from.Row(k) + static_cast<size_t>(x) * kIn;
#pragma GCC unroll 8
        for (int j = 0; j < kColumnsAtOnce; ++j) {
          sums[j] += w * In::LoadInside(p + j * kIn);
        }
      }
      uint8_t* q = out + static_cast<size_t>(x) * kOut;
#pragma GCC unroll 8
      for (int j = 0; j < kColumnsAtOnce; ++j) {
        Out::Store(q + j * kOut, sums[j]);
      }
    }
    for (; x < columns; ++x) {
      Lanes a = {};
      for (int k = span.left; k <= span.right; ++k) {
        a += Splat(weights[k]) *
             In::Load(from.Row(k) + static_cast<size_t>(x) * kIn);
      }
      Out::Store(out + static_cast<size_t>(x) * kOut, a);
    }
  }
}

// The cubic path: 32-bit picture, 32-bit intermediate, 32-bit result.
constexpr PassSet kCubicPassSet = {BuildCubicWeights,
                                   Bgra8::kPixelBytes,
                                   HorizontalPass<Bgra8, Bgra8>,
                                   VerticalPass<Bgra8, Bgra8>,
                                   HorizontalPass<Bgra8, Bgra8>,
                                   VerticalPass<Bgra8, Bgra8>};

// The smoothing stretch: 24-bit picture, 1/256 steps in between, 24-bit
// result.
constexpr PassSet kStretchPassSet = {BuildStretchWeights,
                                     Wide16::kPixelBytes,
                                     HorizontalPass<Bgr8, Wide16>,
                                     VerticalPass<Bgr8, Wide16>,
                                     HorizontalPass<Wide16, Bgr8FromWide>,
                                     VerticalPass<Wide16, Bgr8FromWide>};

}  // namespace
}  // namespace pixtrate::resample_internal

#endif  // PIXTRATE_CORE_RESAMPLE_RESAMPLE_PASSES_H_

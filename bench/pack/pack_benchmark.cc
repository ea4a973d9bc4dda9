// SPDX-License-Identifier: MIT
// Speed of Pack and Unpack on the largest arrays the converter writes: a
// 2000 x 2000 picture as RGB565 words (8 MB) of several kinds, and as one
// bit a pixel; and on a 128 x 64 screen, the common case.
// Run: build/test/bench/pack_benchmarks
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/pack/packed_array.h"

namespace pixtrate {
namespace {

constexpr int kSide = 2000;

enum class Content { kPhoto, kPoster, kBlank, kNoise };

// A photo: smooth shading with a little sensor noise, so that few words
// repeat exactly. A poster: a few flat colours in bands, with dithered
// edges. Blank: one colour. Noise: nothing repeats.
uint16_t Word(Content content, int x, int y, std::mt19937& random) {
  switch (content) {
    case Content::kPhoto: {
      const unsigned noise = random() % 4;
      const unsigned r = (x * 31 / kSide + noise / 2) & 31;
      const unsigned g = (y * 63 / kSide + noise) & 63;
      const unsigned b = ((x + y) * 31 / (2 * kSide)) & 31;
      return static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
    case Content::kPoster: {
      const int band = (x / 250 + y / 125 + ((x ^ y) & 1) * (x % 250 == 0)) % 5;
      static constexpr uint16_t kColours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF,
                                              0x0000};
      return kColours[band];
    }
    case Content::kBlank:
      return 0xFFFF;
    case Content::kNoise:
      return static_cast<uint16_t>(random());
  }
  return 0;
}

// The array of a 2000 x 2000 RGB565 picture: the size entries, then the
// words, little-endian.
std::vector<uint8_t> WordArray(Content content) {
  std::mt19937 random(1);
  std::vector<uint8_t> bytes = {kSide & 0xFF, kSide >> 8, kSide & 0xFF,
                                kSide >> 8};
  bytes.reserve(4 + 2 * kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint16_t word = Word(content, x, y, random);
      bytes.push_back(static_cast<uint8_t>(word));
      bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  return bytes;
}

// One bit a pixel: a shaded photo dithered with an ordered 4 x 4 matrix
// over `side` x `side` pixels, in the default layout.
std::vector<uint8_t> BitArray(int side) {
  static constexpr int kMatrix[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<uint8_t> bytes = {
      static_cast<uint8_t>(side), static_cast<uint8_t>(side >> 8),
      static_cast<uint8_t>(side), static_cast<uint8_t>(side >> 8)};
  bytes.resize(4 + (side * side + 7) / 8);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int shade = (x * 7 + y * 3) % (side + 1) * 16 / (side + 1);
      if (shade <= kMatrix[y % 4][x % 4]) {
        const size_t bit = static_cast<size_t>(y) * side + x;
        bytes[4 + bit / 8] |= static_cast<uint8_t>(1 << bit % 8);
      }
    }
  }
  return bytes;
}

const std::vector<uint8_t>& Array(int which) {
  static const std::vector<uint8_t> arrays[] = {WordArray(Content::kPhoto),
                                                WordArray(Content::kPoster),
                                                WordArray(Content::kBlank),
                                                WordArray(Content::kNoise),
                                                BitArray(kSide),
                                                BitArray(128)};
  return arrays[which];
}
const char* const kNames[] = {"Rgb565Photo", "Rgb565Poster", "Rgb565Blank",
                              "Rgb565Noise", "Mono2000",     "Mono128"};

void BM_Pack(benchmark::State& state) {
  const std::vector<uint8_t>& raw = Array(static_cast<int>(state.range(0)));
  size_t packed = 0;
  for (auto _ : state) {
    std::vector<uint8_t> result = Pack(raw);
    packed = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.SetLabel(std::string(kNames[state.range(0)]) + ", packed to " +
                 std::to_string(100 * packed / raw.size()) + "%");
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * raw.size()));
}
BENCHMARK(BM_Pack)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_Unpack(benchmark::State& state) {
  const std::vector<uint8_t>& raw = Array(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> packed = Pack(raw);
  std::vector<uint8_t> unpacked;
  std::string problem;
  for (auto _ : state) {
    if (!Unpack(packed, &unpacked, &problem))
      state.SkipWithError(problem.c_str());
    benchmark::DoNotOptimize(unpacked.data());
  }
  state.SetLabel(kNames[state.range(0)]);
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * raw.size()));
}
BENCHMARK(BM_Unpack)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate

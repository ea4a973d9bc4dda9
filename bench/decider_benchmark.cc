// SPDX-License-Identifier: MIT
// Speed of deciding the values alone, without arranging or writing the
// text: every format with every dithering method it takes, on a 2000 x 2000
// picture of 24-bit pixels, with nothing painted (the CLI's road) and
// painted in place (the window's).
// Run: build/dev/bench/decider_benchmarks --benchmark_filter=Decide
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/code/option_rules.h"
#include "core/convert/pixel_formats.h"
#include "core/convert/value_decider.h"

namespace pixtrate {
namespace {

constexpr int kSide = 2000;
constexpr int kStride = 3 * kSide;

// Smooth gradients with noise, as in the code text benchmarks: the
// decisions go both ways and follow no pattern.
std::vector<uint8_t> MixedPicture() {
  std::mt19937 random(1);
  std::vector<uint8_t> pixels(static_cast<size_t>(kStride) * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int noise = static_cast<int>(random() % 96);
      uint8_t* p = pixels.data() + y * kStride + 3 * x;
      p[0] = static_cast<uint8_t>(((x + y) / 16 + noise) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 8 + noise) & 0xFF);
      p[2] = static_cast<uint8_t>((x / 8 + noise) & 0xFF);
    }
  }
  return pixels;
}

void BM_Decide(benchmark::State& state, PixelFormat format, Dither dither,
               bool paint) {
  const std::vector<uint8_t> picture = MixedPicture();
  std::vector<uint8_t> target = picture;
  std::vector<uint16_t> values(kSide);
  OutputOptions options;
  ChooseFormat(options, format);
  options.dither = dither;
  for (auto _ : state) {
    ValueDecider decider(options, kSide, 3);
    for (int y = 0; y < kSide; ++y) {
      decider.DecideRow(picture.data() + y * kStride,
                        paint ? target.data() + y * kStride : nullptr,
                        values.data());
      benchmark::DoNotOptimize(values.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void RegisterDeciderBenchmarks() {
  for (const FormatRow& format : FormatTable()) {
    for (const DitherRow& dither : DitherTable()) {
      if (!format.Takes(dither.value)) continue;
      for (bool paint : {false, true}) {
        const std::string name = "BM_Decide/" + std::string(format.name) + "/" +
                                 std::string(dither.name) +
                                 (paint ? "/painted" : "");
        benchmark::RegisterBenchmark(name.c_str(), BM_Decide, format.value,
                                     dither.value, paint)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}
const bool kDeciderBenchmarks = (RegisterDeciderBenchmarks(), true);

}  // namespace
}  // namespace pixtrate

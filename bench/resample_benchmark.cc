// SPDX-License-Identifier: MIT
// Speed of ResampleImage on a 2000 x 2000 picture: the cubic resampler for
// 32-bit images and the smoothing stretch for 24-bit ones. Each run resamples
// a fresh copy; copying is outside the timing.
// Run: build/dev/bench/resample_benchmarks --benchmark_filter=Resample
#include <benchmark/benchmark.h>

#include <random>

#include "core/image/image_table.h"
#include "core/resample/resample.h"

namespace pixtrate {
namespace {

constexpr int kSide = 2000;

// Noise over gradients, so no sum is the same from pixel to pixel.
void PaintMixed(ImageTable& table, ImageId id) {
  std::mt19937 random(3);
  RasterImage* image = table.Find(id);
  const PixelLayout layout = image->Layout();
  for (int y = 0; y < layout.height; ++y) {
    uint8_t* row = image->pixels.get() + layout.Offset(0, y);
    for (size_t i = 0; i < static_cast<size_t>(layout.width) *
                               static_cast<size_t>(layout.BytesPerPixel());
         ++i) {
      row[i] = static_cast<uint8_t>(
          (i / 16 + static_cast<size_t>(y) / 8 + random() % 64) & 0xFF);
    }
  }
}

// Arguments: depth, new width, new height.
void BM_ResampleImage(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  ImageTable table;
  table.CreateBlankImage(SourceImage, kSide, kSide, depth);
  PaintMixed(table, SourceImage);
  for (auto _ : state) {
    state.PauseTiming();
    table.DuplicateImage(SourceImage, WorkingImage);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ResampleImage(table, WorkingImage, width, height));
  }
  state.SetLabel(depth == 32 ? "cubic" : "smoothing stretch");
}
BENCHMARK(BM_ResampleImage)
    ->ArgNames({"depth", "w", "h"})
    ->Args({32, 1000, 1000})
    ->Args({32, 2000, 1999})
    ->Args({24, 1000, 1000})
    ->Args({24, 128, 64})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Speed of the code text generator and of making and copying images.
// Run: build/test/bench/core_benchmarks --benchmark_filter=Code
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>

#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/convert/pixel_formats.h"
#include "core/image/image_table.h"

namespace pixtrate {
namespace {

constexpr int kSide = 2000;

// A picture of mixed content: smooth gradients with noise, so that the
// threshold goes both ways and no branch is predictable.
void PaintMixed(ImageTable& table, ImageId id) {
  std::mt19937 random(1);
  PixelAccess access = table.OpenPixelAccess(id);
  for (int y = 0; y < access.height(); ++y) {
    for (int x = 0; x < access.width(); ++x) {
      const int noise = static_cast<int>(random() % 96);
      access.WritePixel(
          x, y,
          MakeColor((x / 8 + noise) & 0xFF, (y / 8 + noise) & 0xFF,
                    ((x + y) / 16 + noise) & 0xFF));
    }
  }
}

void BM_GenerateImageCode(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  ImageTable table;
  table.CreateBlankImage(0, kSide, kSide, depth);
  PaintMixed(table, 0);
  for (auto _ : state) {
    state.PauseTiming();
    table.DuplicateImage(0, 1);  // each run starts from the mixed picture
    state.ResumeTiming();
    benchmark::DoNotOptimize(GenerateImageCode(table, 1));
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GenerateImageCode)
    ->Arg(24)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

// The same text in pieces, as pixtrate-cli writes it; the sink only looks.
void BM_WriteImageCode(benchmark::State& state) {
  ImageTable table;
  table.CreateBlankImage(0, kSide, kSide);
  PaintMixed(table, 0);
  for (auto _ : state) {
    state.PauseTiming();
    table.DuplicateImage(0, 1);
    state.ResumeTiming();
    size_t bytes = 0;
    WriteImageCode(table, 1, [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_WriteImageCode)->Unit(benchmark::kMillisecond);

// Each dithering with the default layout, then each layout with the plain
// threshold: the whole code text of a 2000 x 2000 picture.
void BM_GenerateWithOptions(benchmark::State& state, OutputOptions options,
                            int depth) {
  ImageTable table;
  table.CreateBlankImage(0, kSide, kSide, depth);
  PaintMixed(table, 0);
  for (auto _ : state) {
    state.PauseTiming();
    table.DuplicateImage(0, 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(GenerateImageCode(table, 1, options));
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

OutputOptions WithDither(Dither dither) {
  OutputOptions options;
  options.dither = dither;
  return options;
}
OutputOptions WithLayout(BitLayout layout) {
  OutputOptions options;
  options.layout = layout;
  return options;
}
OutputOptions WithEverything() {
  OutputOptions options;
  options.dither = Dither::kFloydSteinberg;
  options.invert = true;
  options.background = Background::kWhite;
  options.layout = BitLayout::kMsbRows;
  return options;
}

BENCHMARK_CAPTURE(BM_GenerateWithOptions, floyd_steinberg,
                  WithDither(Dither::kFloydSteinberg), 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, atkinson,
                  WithDither(Dither::kAtkinson), 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, bayer, WithDither(Dither::kBayer), 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, xbm, WithLayout(BitLayout::kXbm), 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, msb_rows,
                  WithLayout(BitLayout::kMsbRows), 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, pages, WithLayout(BitLayout::kPages),
                  24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWithOptions, everything_32bit_source,
                  WithEverything(), 32)
    ->Unit(benchmark::kMillisecond);

// Each pixel format in its default layout, plain and with error diffusion
// (the targets: 25 and 40 ms at 2000 x 2000), and packed.
void BM_Format(benchmark::State& state, PixelFormat format, Dither dither,
               bool pack) {
  OutputOptions options;
  ChooseFormat(options, format);
  options.dither = dither;
  options.pack = pack;
  BM_GenerateWithOptions(state, options, 24);
}
void RegisterFormatBenchmarks() {
  for (const FormatRow& format : FormatTable()) {
    for (const auto& [dither, pack] :
         {std::pair{Dither::kNone, false},
          std::pair{Dither::kFloydSteinberg, false},
          std::pair{Dither::kNone, true}}) {
      const std::string name = "BM_Format/" + std::string(format.name) + "/" +
                               std::string(NameOf(dither)) +
                               (pack ? "/packed" : "");
      benchmark::RegisterBenchmark(name.c_str(), BM_Format, format.value,
                                   dither, pack)
          ->Unit(benchmark::kMillisecond);
    }
  }
}
const bool kFormatBenchmarks = (RegisterFormatBenchmarks(), true);

// An option change in the window: the unthresholded picture stays, the
// repainted copy beside it is written over, nothing is allocated.
void BM_ReconvertIntoTarget(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  ImageTable table;
  table.CreateBlankImage(0, kSide, kSide, depth);
  PaintMixed(table, 0);
  table.DuplicateImage(0, 1);
  OutputOptions options;
  for (auto _ : state) {
    options.dither =
        options.dither == Dither::kNone ? Dither::kAtkinson : Dither::kNone;
    benchmark::DoNotOptimize(GenerateImageCodeFrom(table, 0, 1, options));
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ReconvertIntoTarget)
    ->Arg(24)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

void BM_CreateAndDuplicate(benchmark::State& state) {
  ImageTable table;
  for (auto _ : state) {
    table.CreateBlankImage(0, kSide, kSide);
    benchmark::DoNotOptimize(table.DuplicateImage(0, 1));
  }
}
BENCHMARK(BM_CreateAndDuplicate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Loading a 2000 x 2000 BMP and TGA file through the loader against the
// least any reader must do: read the file and copy its pixels once into a
// zeroed bitmap. The files are written at start-up in a temporary folder.
// Run: build/dev/bench/input_own_benchmarks --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/image/raster_image.h"
#include "input/loader.h"
#include "tests/input/fixture_files.h"

namespace pixtrate {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 2000;
constexpr size_t kRowBytes = 3 * kSide;  // a multiple of 4: no padding

// Gradients with noise, stored bottom row first as both formats keep them.
testing::Bytes Pixels() {
  testing::Bytes pixels(kRowBytes * kSide);
  std::mt19937 random(3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint8_t>((i / 64 + random() % 16) & 0xFF);
  }
  return pixels;
}

void WriteFile(const fs::path& path, const testing::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Files {
  fs::path folder;
  fs::path bmp;
  fs::path tga;
  size_t pixel_offset_bmp = 54;
  size_t pixel_offset_tga = 18;

  Files() {
    char pattern[] = "/tmp/pixtrate-bench-XXXXXX";
    folder = mkdtemp(pattern);
    testing::BmpFields fields;
    fields.width = kSide;
    fields.height = kSide;
    fields.pixels = Pixels();
    bmp = folder / "picture.bmp";
    WriteFile(bmp, testing::MakeBmp(fields));
    tga = folder / "picture.tga";
    WriteFile(tga, testing::With(testing::TgaHeader(2, kSide, kSide, 24, 0),
                                 fields.pixels));
  }
  ~Files() { fs::remove_all(folder); }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void BM_Load(benchmark::State& state, bool tga) {
  const std::string path = (tga ? TheFiles().tga : TheFiles().bmp).string();
  for (auto _ : state) {
    std::optional<RasterImage> image = LoadImage(path);
    if (!image) state.SkipWithError("the file did not load");
    benchmark::DoNotOptimize(image);
  }
}

// The floor: one read of the whole file and one copy of its pixel rows into
// a zeroed bitmap of the picture's layout.
void BM_ReadAndCopy(benchmark::State& state, bool tga) {
  const fs::path& path = tga ? TheFiles().tga : TheFiles().bmp;
  const size_t offset =
      tga ? TheFiles().pixel_offset_tga : TheFiles().pixel_offset_bmp;
  const size_t size = fs::file_size(path);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    const int fd = open(path.c_str(), O_RDONLY);
    size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, bytes.get() + got, size - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fd);
    PixelLayout layout;
    PixelMemory pixels = AllocatePixels(kSide, kSide, 24, &layout);
    for (int row = 0; row < kSide; ++row) {
      std::memcpy(pixels.get() + row * layout.stride,
                  bytes.get() + offset + row * kRowBytes, kRowBytes);
    }
    benchmark::DoNotOptimize(pixels.get());
  }
}

BENCHMARK_CAPTURE(BM_Load, Bmp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndCopy, Bmp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Tga, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndCopy, Tga, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtrate

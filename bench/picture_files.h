// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_BENCH_PICTURE_FILES_H_
#define PIXTRATE_BENCH_PICTURE_FILES_H_

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pixtrate {

// The benchmarks' pictures are kSide x kSide, the largest the tool makes.
inline constexpr int kSide = 2000;

// Top-down RGB samples: smooth gradients with noise, like a photograph as far
// as the codecs and the threshold see.
std::vector<uint8_t> MakeRgb();

// A baseline JPEG of quality 90 of MakeRgb()'s kind of samples.
void WriteJpeg(const std::filesystem::path& path,
               const std::vector<uint8_t>& rgb);

}  // namespace pixtrate

#endif  // PIXTRATE_BENCH_PICTURE_FILES_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_DITHER_METHODS_H_
#define PIXTRATE_CORE_CONVERT_DITHER_METHODS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/options/output_options.h"

namespace pixtrate {

// How a pixel's colour becomes its value: rounded to the nearest value,
// by error diffusion, or against an ordered matrix. The Dither enum
// names the rows of kDitherRows below.

// One neighbour's share of a pixel's error: `parts` of `divisor` (the
// kernel's), dx pixels to the right (negative: to the left) and dy rows
// below. Each share is truncated toward zero, as C divides.
struct ErrorShare {
  int dx;
  int dy;
  int parts;
};

// An error-diffusion kernel: shares to any number of neighbours not yet
// visited in reading order. The parts add up to at most the divisor, so
// that no error grows beyond the largest a single decision leaves.
struct DiffusionKernel {
  std::span<const ErrorShare> shares;
  int divisor;
};

// An ordered matrix of side x side thresholds, each of 0 .. side^2 - 1
// once, in reading order; pixel (x, y) is compared at cell (x mod side,
// y mod side).
struct OrderedMatrix {
  int side;
  std::span<const uint8_t> cells;
};

// What kind of method a row is. Every format kind's deciders are chosen
// by it at compile time, and a kind that one of them does not know fails
// to build there.
enum class DitherKind { kNearest, kDiffusion, kOrdered };

// One row per dithering method. A row is what the method is: its kernel,
// its matrix, or neither (the nearest value); the deciders are made from
// the row, so a new method is a new row here.
struct DitherRow {
  Dither value;
  std::string_view name;
  std::string_view help;
  DitherKind kind;
  // The kind's kernel or matrix; the other points at kNoKernel or
  // kNoMatrix. Not null: built with the sanitizers, GCC takes no comparison
  // of an address for a constant, so the rows' checks read the objects.
  const DiffusionKernel* kernel;  // kDiffusion
  const OrderedMatrix* matrix;    // kOrdered
};

inline constexpr DiffusionKernel kNoKernel{{}, 0};
inline constexpr OrderedMatrix kNoMatrix{0, {}};

inline constexpr ErrorShare kFloydSteinbergShares[] = {
    {1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
inline constexpr DiffusionKernel kFloydSteinbergKernel{kFloydSteinbergShares,
                                                       16};

// Six eighths: the remaining quarter is dropped, which is what gives
// Atkinson's pictures their contrast.
inline constexpr ErrorShare kAtkinsonShares[] = {
    {1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
inline constexpr DiffusionKernel kAtkinsonKernel{kAtkinsonShares, 8};

// The Bayer matrix of side n: M1 = [0], M2n = [[4M, 4M+2], [4M+3, 4M+1]].
template <int kSide>
constexpr std::array<uint8_t, kSide * kSide> BayerCells() {
  std::array<uint8_t, kSide * kSide> m{};  // M1 = [0] in its corner
  for (int n = 1; n < kSide; n *= 2) {
    std::array<uint8_t, kSide * kSide> next{};
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const int v = 4 * m[y * kSide + x];
        next[y * kSide + x] = static_cast<uint8_t>(v);
        next[y * kSide + x + n] = static_cast<uint8_t>(v + 2);
        next[(y + n) * kSide + x] = static_cast<uint8_t>(v + 3);
        next[(y + n) * kSide + x + n] = static_cast<uint8_t>(v + 1);
      }
    }
    m = next;
  }
  return m;
}
inline constexpr std::array<uint8_t, 64> kBayer8Cells = BayerCells<8>();
inline constexpr OrderedMatrix kBayer8Matrix{8, kBayer8Cells};

inline constexpr DitherRow kDitherRows[] = {
    {Dither::kNone, "none", "each pixel rounded to the nearest value",
     DitherKind::kNearest, &kNoKernel, &kNoMatrix},
    {Dither::kFloydSteinberg, "floyd-steinberg",
     "Floyd-Steinberg error diffusion: smooth shades for photos",
     DitherKind::kDiffusion, &kFloydSteinbergKernel, &kNoMatrix},
    {Dither::kAtkinson, "atkinson",
     "Atkinson error diffusion: more contrast, lighter shades",
     DitherKind::kDiffusion, &kAtkinsonKernel, &kNoMatrix},
    {Dither::kBayer, "bayer",
     "an 8 x 8 Bayer matrix: an even pattern that suits animations",
     DitherKind::kOrdered, &kNoKernel, &kBayer8Matrix},
};

constexpr const DitherRow& DitherOf(Dither dither) {
  return kDitherRows[static_cast<size_t>(dither)];
}

std::span<const DitherRow> DitherTable();
std::string_view NameOf(Dither dither);
std::optional<Dither> DitherNamed(std::string_view name);
std::string DitherNameList();

// The methods a format takes, one bit per Dither value.
using DitherSet = uint32_t;
constexpr DitherSet DitherBit(Dither dither) {
  return DitherSet{1} << static_cast<int>(dither);
}
// Every method for which `keep(row)` holds.
template <typename Keep>
constexpr DitherSet DithersWhere(Keep keep) {
  DitherSet set = 0;
  for (const DitherRow& row : kDitherRows) {
    if (keep(row)) set |= DitherBit(row.value);
  }
  return set;
}
inline constexpr DitherSet kEveryDither =
    DithersWhere([](const DitherRow&) { return true; });
// The methods that decide each pixel by its colour (and error) alone.
inline constexpr DitherSet kDithersWithoutMatrix = DithersWhere(
    [](const DitherRow& row) { return row.kind != DitherKind::kOrdered; });

namespace dither_checks {

// Each row carries what its kind needs and nothing else, and each kernel
// and matrix is one the deciders can use: a kernel shares at most the whole
// error, only with pixels not yet visited, and a matrix holds each of its
// thresholds once.
constexpr bool KernelFits(const DiffusionKernel& kernel) {
  int parts = 0, ahead = 0;
  for (const ErrorShare& share : kernel.shares) {
    if (share.parts <= 0 || share.dy < 0 || (share.dy == 0 && share.dx <= 0))
      return false;
    for (const ErrorShare& other : kernel.shares) {
      if (&other != &share && other.dx == share.dx && other.dy == share.dy)
        return false;
    }
    parts += share.parts;
    if (share.dy == 0) ahead += share.parts;
  }
  // Some of the error must leave the row, or it could grow without bound.
  return kernel.divisor > 0 && parts <= kernel.divisor &&
         ahead < kernel.divisor;
}
constexpr bool MatrixFits(const OrderedMatrix& matrix) {
  const int count = matrix.side * matrix.side;
  if (matrix.side < 1 || static_cast<int>(matrix.cells.size()) != count)
    return false;
  for (int t = 0; t < count; ++t) {
    int seen = 0;
    for (uint8_t cell : matrix.cells) seen += cell == t;
    if (seen != 1) return false;
  }
  return true;
}
constexpr bool RowsFit() {
  for (const DitherRow& row : kDitherRows) {
    const bool diffusion = row.kind == DitherKind::kDiffusion;
    const bool ordered = row.kind == DitherKind::kOrdered;
    if ((row.kernel->divisor != 0) != diffusion) return false;
    if ((row.matrix->side != 0) != ordered) return false;
    if (diffusion && !KernelFits(*row.kernel)) return false;
    if (ordered && !MatrixFits(*row.matrix)) return false;
  }
  return true;
}
static_assert(RowsFit());
static_assert(DitherOf(Dither::kNone).kind == DitherKind::kNearest);

}  // namespace dither_checks
}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_DITHER_METHODS_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_ERROR_WINDOW_H_
#define PIXTRATE_CORE_CONVERT_ERROR_WINDOW_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "core/convert/dither_methods.h"

namespace pixtrate {

// Calls f(std::integral_constant<int, i>) for i = 0 .. kCount - 1, so that
// every index in f is a constant: the kernels' loops unroll whatever the
// compiler's mood, and their zero shares cost nothing.
template <int kCount, typename F>
[[gnu::always_inline]] inline void Unrolled(F&& f) {
  [&]<int... i>(std::integer_sequence<int, i...>) {
    (f(std::integral_constant<int, i>{}), ...);
  }
  (std::make_integer_sequence<int, kCount>());
}

// The kernel of a method that has one, as a template argument.
template <Dither kMethod>
constexpr const DiffusionKernel& KernelOf() {
  return *DitherOf(kMethod).kernel;
}

// What the loops need to know of a kernel, all at compile time.
template <const DiffusionKernel& kKernel>
struct KernelShape {
  static constexpr int kDivisor = kKernel.divisor;

  static constexpr int Extent(int sign, bool rows) {
    int most = 0;
    for (const ErrorShare& s : kKernel.shares) {
      most = std::max(most, rows ? s.dy : sign * s.dx);
    }
    return most;
  }
  static constexpr int kLeft = Extent(-1, false);   // reach to the left
  static constexpr int kRight = Extent(1, false);   // and to the right
  static constexpr int kBelow = Extent(0, true);    // rows below reached
  static constexpr int kSpan = kLeft + kRight + 1;  // cells a row receives
  // Cells kept beside the picture in each error row for the shares that
  // fall outside it.
  static constexpr int kMargin = std::max(kLeft, kRight);

  // The parts sent dx to the right and dy below; 0 for none.
  static constexpr int Parts(int dx, int dy) {
    for (const ErrorShare& s : kKernel.shares) {
      if (s.dx == dx && s.dy == dy) return s.parts;
    }
    return 0;
  }
  // The pixel on the right is the next one decided: its share waits on this
  // decision, so the loops keep it apart from the others.
  static constexpr int kRightParts = Parts(1, 0);

  // The distinct parts of the other shares, which a table entry holds.
  static constexpr int CountKept(int* kept) {
    int count = 0;
    for (const ErrorShare& s : kKernel.shares) {
      if (s.dx == 1 && s.dy == 0) continue;
      bool seen = false;
      for (int i = 0; i < count; ++i) seen = seen || kept[i] == s.parts;
      if (!seen) kept[count++] = s.parts;
    }
    return count;
  }
  static constexpr int kKept = [] {
    int kept[64] = {};
    return CountKept(kept);
  }();
  static constexpr std::array<int, kKept> kKeptParts = [] {
    int kept[64] = {};
    CountKept(kept);
    std::array<int, kKept> parts{};
    for (int i = 0; i < kKept; ++i) parts[static_cast<size_t>(i)] = kept[i];
    return parts;
  }();
  static constexpr int SlotOf(int parts) {
    for (int i = 0; i < kKept; ++i) {
      if (kKeptParts[static_cast<size_t>(i)] == parts) return i;
    }
    return -1;
  }
  // The fraction of an error that stays in its row, and the most that any
  // one share multiplies it by.
  static constexpr int kAheadParts = [] {
    int parts = 0;
    for (const ErrorShare& s : kKernel.shares) parts += s.dy == 0 ? s.parts : 0;
    return parts;
  }();
  static constexpr int kMostParts = [] {
    int most = 0;
    for (const ErrorShare& s : kKernel.shares) most = std::max(most, s.parts);
    return most;
  }();
};

// The entry of a table over the values v = tone + received error: the
// value decided and the shares of the error it leaves. The share for the
// pixel on the right is kept as a distance in the table, in bytes: the next
// pixel's entry lies that far from the entry of its own tone and errors, so
// the serial path from one pixel to the next is an addition and a load.
template <int kKept>
constexpr size_t EntryAlignment() {
  return std::bit_ceil((4 + 2 * static_cast<size_t>(kKept) + 2 + 3) / 4 * 4);
}
template <int kKept>
struct alignas(EntryAlignment<kKept>()) DiffusionEntry {
  int32_t right_step;
  std::array<int16_t, kKept> shares;  // of KernelShape::kKeptParts
  uint16_t value;
};

template <const DiffusionKernel& kKernel>
using EntryOf = DiffusionEntry<KernelShape<kKernel>::kKept>;

template <const DiffusionKernel& kKernel>
EntryOf<kKernel> MakeEntry(int value, int d) {
  using Shape = KernelShape<kKernel>;
  EntryOf<kKernel> entry{};
  entry.value = static_cast<uint16_t>(value);
  for (int i = 0; i < Shape::kKept; ++i) {
    entry.shares[static_cast<size_t>(i)] = static_cast<int16_t>(
        d * Shape::kKeptParts[static_cast<size_t>(i)] / Shape::kDivisor);
  }
  entry.right_step = d * Shape::kRightParts / Shape::kDivisor *
                     static_cast<int32_t>(sizeof(EntryOf<kKernel>));
  return entry;
}

// The largest error a decision can leave when every tone lies in 0..top
// and errors are spread by shares that add up to at most the whole: the
// smallest E for which values in -E .. top + E leave errors within E.
template <typename ErrorOf>
int LargestError(int top, ErrorOf error_of) {
  int bound = 0;
  for (;;) {
    int next = 0;
    for (int v = -bound; v <= top + bound; ++v) {
      next = std::max(next, std::abs(error_of(v)));
    }
    if (next <= bound) return bound;
    bound = next;
  }
}

// The shares a row's pixels have sent but not yet delivered, in registers:
// those ahead in the row (but the right neighbour's, which the loops carry
// themselves), and those for the cells of the rows below that are still
// receiving. A cell below is written once, when the last share it gets
// from this row is known: stored into the farthest row, which nothing has
// reached yet, and added to the nearer ones. Neighbouring cells of one row
// lie kStride apart.
template <const DiffusionKernel& kKernel, typename Cell, int kStride = 1>
class ErrorWindow {
  using Shape = KernelShape<kKernel>;

 public:
  static constexpr int kLeft = Shape::kLeft;
  using BelowRows = std::array<Cell*, Shape::kBelow>;

  // What the pixel being decided has gathered from its row, apart from the
  // share of its left neighbour.
  Cell Ahead() const {
    if constexpr (Shape::kRight > 0) {
      return ahead_[0];
    } else {
      return Cell{};
    }
  }

  // Takes the shares of pixel x: share_of(integral_constant<parts>) is its
  // share of `parts`. `at` is the index of cell x - kLeft in each row below
  // (the cells of one pixel's channels lie side by side, so one set of rows
  // serves every channel, each at its own index).
  template <typename ShareOf>
  [[gnu::always_inline]] void Send(ShareOf share_of, const BelowRows& rows,
                                   ptrdiff_t at) {
    Unrolled<Shape::kRight>([&](auto j) {
      Cell next{};
      if constexpr (j + 1 < Shape::kRight) next = ahead_[j + 1];
      if constexpr (j > 0 && Shape::Parts(j + 1, 0) != 0) {
        next += share_of(std::integral_constant<int, Shape::Parts(j + 1, 0)>{});
      }
      ahead_[j] = next;
    });
    Unrolled<Shape::kBelow>([&](auto r) {
      constexpr int dy = r + 1;
      std::array<Cell, Shape::kSpan>& cells = below_[r];
      Unrolled<Shape::kSpan>([&](auto i) {
        constexpr int parts = Shape::Parts(i - kLeft, dy);
        if constexpr (parts != 0) {
          cells[i] += share_of(std::integral_constant<int, parts>{});
        }
      });
      Deliver<dy>(rows[r][at], cells[0]);
      Unrolled<Shape::kSpan - 1>([&](auto i) { cells[i] = cells[i + 1]; });
      cells[Shape::kSpan - 1] = Cell{};
    });
  }

  // After the row's last pixel, at the index of cell width - kLeft: the
  // cells still receiving are complete.
  void Finish(const BelowRows& rows, ptrdiff_t at) {
    Unrolled<Shape::kBelow>([&](auto r) {
      Unrolled<Shape::kSpan - 1>([&](auto i) {
        Deliver<r + 1>(rows[r][at + i * kStride], below_[r][i]);
      });
    });
  }

 private:
  template <int kDy>
  static void Deliver(Cell& cell, const Cell& gathered) {
    if constexpr (kDy < Shape::kBelow) {
      cell += gathered;
    } else {
      cell = gathered;
    }
  }

  std::array<Cell, static_cast<size_t>(Shape::kRight)> ahead_{};
  std::array<std::array<Cell, Shape::kSpan>, Shape::kBelow> below_{};
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_ERROR_WINDOW_H_

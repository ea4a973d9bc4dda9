// SPDX-License-Identifier: MIT
#include "core/convert/rgb565_deciders.h"

#include <algorithm>
#include <vector>

#include "core/convert/error_window.h"

namespace pixtrate {
namespace {

// The two channel scales: 5 bits (red, blue) and 6 bits (green), m + 1
// levels each.
constexpr int kTops[2] = {31, 63};

// The channel value of a level, as the display widens it, and a channel's
// level for v = u (channel value) + received error, both in 1/u of a unit.
int Widen(int q, int m) { return (510 * q + m) / (2 * m); }
int ChannelLevel(int64_t v, int m, int u) {
  return static_cast<int>(
      std::clamp<int64_t>(FloorDiv(2 * m * v + u * 255, u * 510), 0, m));
}

inline uint16_t WordOf(unsigned r, unsigned g, unsigned b) {
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// What every RGB565 decider shares: the inversion, and the display's
// colour of each word.
class Rgb565Values {
 public:
  explicit Rgb565Values(const DeciderSetup& setup)
      : width_(setup.width),
        background_(setup.background),
        flip_(setup.invert ? 0xFFFF : 0) {
    for (int q = 0; q < 32; ++q)
      widen5_[q] = static_cast<uint8_t>(Widen(q, 31));
    for (int q = 0; q < 64; ++q)
      widen6_[q] = static_cast<uint8_t>(Widen(q, 63));
  }

 protected:
  // The display's colour of each word, the alpha kept. The values are all
  // decided first, so a row converted in place is read before it is
  // painted.
  template <int kBytesPerPixel>
  void PaintRow(const uint8_t* source, uint8_t* target,
                const uint16_t* values) const {
    if (target == nullptr) return;
    PaintDecidedRow<kBytesPerPixel>(source, target, width_, [&](int x) {
      const unsigned w = values[x];
      return uint32_t{widen5_[w & 31]} | uint32_t{widen6_[(w >> 5) & 63]} << 8 |
             uint32_t{widen5_[(w >> 11) & 31]} << 16;
    });
  }

  int width_;
  int background_;
  uint16_t flip_;  // XORed into every word: 0xFFFF when inverted
  std::array<uint8_t, 64> widen6_{};
  std::array<uint8_t, 32> widen5_{};
};

class Rgb565Plain : public PixelShapedDecider<Rgb565Plain>, Rgb565Values {
 public:
  explicit Rgb565Plain(const DeciderSetup& setup)
      : PixelShapedDecider(setup), Rgb565Values(setup) {
    for (int t = 0; t < 2; ++t) {
      for (int c = 0; c < 256; ++c) {
        levels_[t][c] = static_cast<uint8_t>((2 * kTops[t] * c + 255) / 510);
      }
    }
  }
  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;  // `values` may alias any member
    const int k = background_;
    const uint16_t flip = flip_;
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      values[x] = WordOf(levels_[0][BlendedChannel<kBlend>(pixel, 2, k)],
                         levels_[1][BlendedChannel<kBlend>(pixel, 1, k)],
                         levels_[0][BlendedChannel<kBlend>(pixel, 0, k)]) ^
                  flip;
    }
    PaintRow<kBytesPerPixel>(source, target, values);
  }

 private:
  // In allocations of their own: inside the decider, where the object
  // happened to fall made this loop up to 70% slower, its look-ups
  // seemingly waiting on the stores of values at the same page offsets.
  std::array<std::vector<uint8_t>, 2> levels_{std::vector<uint8_t>(256),
                                              std::vector<uint8_t>(256)};
};

// Ordered dithering: each channel's level at every cell value of the
// method's matrix.
template <Dither kMethod>
class Rgb565Ordered : public PixelShapedDecider<Rgb565Ordered<kMethod>>,
                      Rgb565Values {
  static constexpr const OrderedMatrix& kMatrix = *DitherOf(kMethod).matrix;
  static constexpr int kSide = kMatrix.side;
  static constexpr int kCells = kSide * kSide;

 public:
  explicit Rgb565Ordered(const DeciderSetup& setup)
      : PixelShapedDecider<Rgb565Ordered>(setup), Rgb565Values(setup) {
    for (int t = 0; t < 2; ++t) {
      const int m = kTops[t];
      by_cell_[t].resize(kCells * 256);
      for (int cell = 0; cell < kCells; ++cell) {
        for (int c = 0; c < 256; ++c) {
          by_cell_[t][static_cast<size_t>(cell * 256 + c)] =
              static_cast<uint8_t>((2 * kCells * m * c + 255 * (2 * cell + 1)) /
                                   (2 * kCells * 255));
        }
      }
    }
  }
  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;
    const int k = background_;
    const uint16_t flip = flip_;
    const uint8_t* const cells = kMatrix.cells.data() + y_ % kSide * kSide;
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      const size_t at = size_t{cells[static_cast<unsigned>(x) % kSide]} * 256;
      values[x] =
          WordOf(by_cell_[0][at + BlendedChannel<kBlend>(pixel, 2, k)],
                 by_cell_[1][at + BlendedChannel<kBlend>(pixel, 1, k)],
                 by_cell_[0][at + BlendedChannel<kBlend>(pixel, 0, k)]) ^
          flip;
    }
    ++y_;
    this->template PaintRow<kBytesPerPixel>(source, target, values);
  }

 private:
  std::array<std::vector<uint8_t>, 2> by_cell_;
  int y_ = 0;
};

// Error diffusion over the three channels, each as one tone is diffused:
// its table over every v that can occur holds the level and the shares of
// the error, its error bounded by the rounding. The errors are kept in
// sixteenths of a unit (the format's error scale): half a level's step is
// at most about 4 units, so shares of whole units would come to nothing
// for every Atkinson share and for green's with Floyd-Steinberg. A pixel's
// three channels lie side by side in the error rows. Each channel's window and
// step are variables of their own: in arrays indexed by channel the compiler
// keeps them on the stack, on the path from one pixel to the next.
template <Dither kMethod>
class Rgb565Diffusion : public PixelShapedDecider<Rgb565Diffusion<kMethod>>,
                        Rgb565Values {
  using Shape = KernelShape<KernelOf<kMethod>()>;
  using Entry = EntryOf<KernelOf<kMethod>()>;
  using Window = ErrorWindow<KernelOf<kMethod>(), int, 3>;

 public:
  explicit Rgb565Diffusion(const DeciderSetup& setup)
      : PixelShapedDecider<Rgb565Diffusion>(setup),
        Rgb565Values(setup),
        scale_(setup.format.error_scale) {
    const int u = scale_;
    for (int t = 0; t < 2; ++t) {
      const int m = kTops[t];
      const auto error_of = [m, u](int v) {
        return v - u * Widen(ChannelLevel(v, m, u), m);
      };
      const int e = LargestError(255 * u, error_of);
      tables_[t].resize(static_cast<size_t>(255 * u + 1 + 2 * e));
      for (int v = -e; v <= 255 * u + e; ++v) {
        tables_[t][static_cast<size_t>(v + e)] =
            MakeEntry<KernelOf<kMethod>()>(ChannelLevel(v, m, u), error_of(v));
      }
      origins_[t] = reinterpret_cast<const char*>(tables_[t].data() + e);
    }
    for (std::vector<int>& row : rows_) {
      row.assign(3 * (static_cast<size_t>(setup.width) + 2 * Shape::kMargin),
                 0);
    }
  }

  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;  // `values` may alias any member
    const int k = background_;
    const int u = scale_;
    const int* const here = rows_[0].data() + 3 * Shape::kMargin;
    typename Window::BelowRows below;
    for (size_t r = 0; r < below.size(); ++r) {
      below[r] = rows_[r + 1].data() + 3 * Shape::kMargin;
    }
    const char* const five = origins_[0];
    const char* const six = origins_[1];
    Window window_r, window_g, window_b;
    // Each channel's share for the pixel on the right, in bytes of its
    // table.
    ptrdiff_t right_r = 0, right_g = 0, right_b = 0;
    // Channel c of pixel x: its cells below are at 3 (x - kLeft) + c.
    const auto decide = [&](const char* table, Window& window, ptrdiff_t& right,
                            ptrdiff_t at, int value)
        __attribute__((always_inline)) {
      const ptrdiff_t v = value + window.Ahead();
      const Entry& entry = *reinterpret_cast<const Entry*>(
          table + v * static_cast<ptrdiff_t>(sizeof(Entry)) + right);
      right = entry.right_step;
      window.Send(
          [&](auto parts) {
            constexpr int kSlot = Shape::SlotOf(parts);
            return int{entry.shares[kSlot]};
          },
          below, at);
      return unsigned{entry.value};
    };
    for (int x = 0; x < width; ++x) {
      const uint8_t* const pixel = source + x * kBytesPerPixel;
      const int* const from_above = here + 3 * x;
      const ptrdiff_t at = 3 * (x - Shape::kLeft);
      const unsigned r =
          decide(five, window_r, right_r, at,
                 u * BlendedChannel<kBlend>(pixel, 2, k) + from_above[0]);
      const unsigned g =
          decide(six, window_g, right_g, at + 1,
                 u * BlendedChannel<kBlend>(pixel, 1, k) + from_above[1]);
      const unsigned b =
          decide(five, window_b, right_b, at + 2,
                 u * BlendedChannel<kBlend>(pixel, 0, k) + from_above[2]);
      values[x] = WordOf(r, g, b);
    }
    // Inverted after the row, so that the loop keeps one register less.
    if (const uint16_t flip = flip_; flip != 0) {
      for (int x = 0; x < width; ++x) values[x] ^= flip;
    }
    const ptrdiff_t end = 3 * (width - Shape::kLeft);
    window_r.Finish(below, end);
    window_g.Finish(below, end + 1);
    window_b.Finish(below, end + 2);
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
    this->template PaintRow<kBytesPerPixel>(source, target, values);
  }

 private:
  int scale_;  // errors are kept in 1/scale_ of a unit
  std::array<std::vector<Entry>, 2> tables_;  // 5 bits, 6 bits
  // Where each table's entry for v = 0 lies. Kept as one pointer, so that
  // the loop does not carry a table's start and its offset apart.
  std::array<const char*, 2> origins_{};
  std::array<std::vector<int>, Shape::kBelow + 1> rows_;
};

template <Dither kMethod>
std::unique_ptr<RowDecider> MakeFor(const DeciderSetup& setup) {
  constexpr DitherKind kKind = DitherOf(kMethod).kind;
  if constexpr (kKind == DitherKind::kDiffusion) {
    return Make<Rgb565Diffusion<kMethod>>(setup);
  } else if constexpr (kKind == DitherKind::kOrdered) {
    return Make<Rgb565Ordered<kMethod>>(setup);
  } else {
    static_assert(kKind == DitherKind::kNearest, "a kind without a decider");
    return Make<Rgb565Plain>(setup);
  }
}

constexpr auto kMakers = MakersByMethod(
    []<Dither kMethod>() -> RowDeciderMaker { return &MakeFor<kMethod>; });

}  // namespace

std::unique_ptr<RowDecider> MakeRgb565Decider(const DeciderSetup& setup,
                                              Dither dither) {
  return kMakers[static_cast<size_t>(dither)](setup);
}

}  // namespace pixtrate

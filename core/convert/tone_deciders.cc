// SPDX-License-Identifier: MIT
#include "core/convert/tone_deciders.h"

#include <algorithm>
#include <vector>

#include "core/convert/error_window.h"

namespace pixtrate {
namespace {

constexpr int kWhiteTone = 765;  // 3 * 255

// The rules of the tone formats, in one place for every method: how a tone
// s becomes a value plainly, against a matrix cell, and as v = u s + the
// error received, and the error each value leaves, in 1/u of a unit (the
// format's error scale: grey8's levels lie 3 apart, too close for shares
// of whole units). Mono is dark (1) when s <= 3N; grey rounds to the
// nearest of its levels, k = 765 / (levels - 1) apart.
class ToneScale {
 public:
  explicit ToneScale(const DeciderSetup& setup)
      : mono_(setup.format.kind == FormatKind::kMono),
        light_above_(3 * setup.threshold),
        levels_(setup.format.levels),
        k_(mono_ ? 0 : kWhiteTone / (levels_ - 1)),
        unit_(setup.format.error_scale) {}

  int Count() const { return mono_ ? 2 : levels_; }
  bool Mono() const { return mono_; }
  int Plain(int s) const {
    return mono_ ? s <= light_above_ : (2 * s + k_) / (2 * k_);
  }
  // Against cell m of a matrix of n cells. Mono: light when n s > 3N (2m +
  // 1), so that the matrix spreads n thresholds evenly around 3N.
  int ByMatrix(int s, int m, int n) const {
    return mono_ ? n * s <= light_above_ * (2 * m + 1)
                 : (2 * n * s + k_ * (2 * m + 1)) / (2 * n * k_);
  }
  // The unit u of the errors diffused, and the largest v = u tone.
  int Unit() const { return unit_; }
  int Top() const { return unit_ * kWhiteTone; }
  // The value of v = u tone + received error, which may lie outside
  // 0..Top().
  int Diffused(int v) const {
    if (mono_) return v > unit_ * light_above_ ? 0 : 1;
    const int64_t step = int64_t{unit_} * k_;
    return static_cast<int>(std::clamp<int64_t>(
        FloorDiv(2 * int64_t{v} + step, 2 * step), 0, levels_ - 1));
  }
  // What v leaves: itself less the tone of its level (mono: white when
  // light, 0 when dark).
  int ErrorOf(int v) const {
    if (mono_) return v > unit_ * light_above_ ? v - Top() : v;
    return v - Diffused(v) * unit_ * k_;
  }

 private:
  bool mono_;
  int light_above_;
  int levels_;
  int k_;     // the tone step between grey levels
  int unit_;  // errors are kept in 1/unit_ of a tone unit
};

// What is written for each value decided (inversion folded in), and how
// each value written is painted; shared by the tone deciders.
class ToneValues {
 public:
  ToneValues(const DeciderSetup& setup, const ToneScale& scale)
      : width_(setup.width), background_(setup.background) {
    for (int v = 0; v < scale.Count(); ++v) {
      const int w = !setup.invert  ? v
                    : scale.Mono() ? v ^ 1
                                   : scale.Count() - 1 - v;
      written_.push_back(static_cast<uint16_t>(w));
      paint_.push_back(
          Stored(DisplayColor(setup.format, static_cast<unsigned>(v))));
    }
  }

 protected:
  // Each decider's loop, Pixels<kBytesPerPixel, kBlend, kPaint>, reads a
  // pixel, decides it and paints it in one pass: the reads and writes run
  // alongside the decisions instead of in passes of their own. Painting is
  // compiled out when nothing is painted: it costs as much as the decision.
  template <int kBytesPerPixel, bool kBlend, typename Decider>
  static void ByTarget(Decider& decider, const uint8_t* source, uint8_t* target,
                       uint16_t* values) {
    if (target != nullptr) {
      decider.template Pixels<kBytesPerPixel, kBlend, true>(source, target,
                                                            values);
    } else {
      decider.template Pixels<kBytesPerPixel, kBlend, false>(source, target,
                                                             values);
    }
  }

  int width_;
  int background_;
  std::vector<uint16_t> written_;
  std::vector<uint32_t> paint_;  // 0xRRGGBB in stored order, by value
};

// The default: tone, decision and inversion in one table look-up.
class TonePlain : public PixelShapedDecider<TonePlain>, ToneValues {
 public:
  explicit TonePlain(const DeciderSetup& setup)
      : PixelShapedDecider(setup), ToneValues(setup, ToneScale(setup)) {
    const ToneScale scale(setup);
    for (int s = 0; s <= kWhiteTone; ++s) {
      plain_[static_cast<size_t>(s)] = written_[scale.Plain(s)];
    }
  }
  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    ByTarget<kBytesPerPixel, kBlend>(*this, source, target, values);
  }
  template <int kBytesPerPixel, bool kBlend, bool kPaint>
  void Pixels(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;  // `values` may alias any member
    const int k = background_;
    const uint16_t* const plain = plain_.data();
    const uint32_t* const paint = paint_.data();
    for (int x = 0; x < width; ++x) {
      const uint16_t w = plain[RawTone<kBlend>(source, k)];
      values[x] = w;
      if constexpr (kPaint) {
        Paint<kBytesPerPixel>(source, target, paint[w]);
        target += kBytesPerPixel;
      }
      source += kBytesPerPixel;
    }
  }

 private:
  std::vector<uint16_t> plain_ = std::vector<uint16_t>(kWhiteTone + 1);
};

// Ordered dithering: the value written for every tone at each cell of the
// method's matrix, one table per cell value.
template <Dither kMethod>
class ToneOrdered : public PixelShapedDecider<ToneOrdered<kMethod>>,
                    ToneValues {
  static constexpr const OrderedMatrix& kMatrix = *DitherOf(kMethod).matrix;
  static constexpr int kSide = kMatrix.side;
  static constexpr int kCells = kSide * kSide;

 public:
  explicit ToneOrdered(const DeciderSetup& setup)
      : PixelShapedDecider<ToneOrdered>(setup),
        ToneValues(setup, ToneScale(setup)) {
    const ToneScale scale(setup);
    by_cell_.resize(kCells * (kWhiteTone + 1));
    for (int m = 0; m < kCells; ++m) {
      for (int s = 0; s <= kWhiteTone; ++s) {
        by_cell_[static_cast<size_t>(m * (kWhiteTone + 1) + s)] =
            written_[scale.ByMatrix(s, m, kCells)];
      }
    }
  }
  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    this->template ByTarget<kBytesPerPixel, kBlend>(*this, source, target,
                                                    values);
    ++y_;
  }
  template <int kBytesPerPixel, bool kBlend, bool kPaint>
  void Pixels(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;
    const int k = background_;
    const uint32_t* const paint = paint_.data();
    const uint16_t* columns[kSide];
    for (int i = 0; i < kSide; ++i) {
      columns[i] = by_cell_.data() +
                   kMatrix.cells[static_cast<size_t>(y_ % kSide * kSide + i)] *
                       (kWhiteTone + 1);
    }
    for (int x = 0; x < width; ++x) {
      const uint16_t w =
          columns[static_cast<unsigned>(x) % kSide][RawTone<kBlend>(source, k)];
      values[x] = w;
      if constexpr (kPaint) {
        Paint<kBytesPerPixel>(source, target, paint[w]);
        target += kBytesPerPixel;
      }
      source += kBytesPerPixel;
    }
  }

 private:
  std::vector<uint16_t> by_cell_;
  int y_ = 0;
};

// Error diffusion: a pixel's value v is its tone plus the error it has
// received; its own error goes to the neighbours not yet visited by the
// method's shares. The table over every v that can occur holds the value
// and the shares, so a decision is a look-up, not a branch: dithered
// decisions follow no pattern a branch predictor could learn. Shares for
// pixels beside the picture land in the margin cells and are never read;
// those below the last row are never read either.
template <Dither kMethod>
class ToneDiffusion : public PixelShapedDecider<ToneDiffusion<kMethod>>,
                      ToneValues {
  using Shape = KernelShape<KernelOf<kMethod>()>;
  using Entry = EntryOf<KernelOf<kMethod>()>;
  using Window = ErrorWindow<KernelOf<kMethod>(), int>;

 public:
  explicit ToneDiffusion(const DeciderSetup& setup)
      : PixelShapedDecider<ToneDiffusion>(setup),
        ToneValues(setup, ToneScale(setup)) {
    const ToneScale scale(setup);
    // A pixel's own error is bounded by the rounding, and it receives at
    // most that much again in shares.
    const auto error_of = [&](int v) { return scale.ErrorOf(v); };
    unit_ = scale.Unit();
    max_error_ = LargestError(scale.Top(), error_of);
    table_.resize(static_cast<size_t>(scale.Top() + 1 + 2 * max_error_));
    for (int v = -max_error_; v <= scale.Top() + max_error_; ++v) {
      table_[static_cast<size_t>(v + max_error_)] =
          MakeEntry<KernelOf<kMethod>()>(scale.Diffused(v), error_of(v));
    }
    for (std::vector<int>& row : rows_) {
      row.assign(static_cast<size_t>(setup.width) + 2 * Shape::kMargin, 0);
    }
  }

  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    this->template ByTarget<kBytesPerPixel, kBlend>(*this, source, target,
                                                    values);
    // The row below, now complete in every cell, becomes this row, and
    // this spent row the farthest, which is stored before it is added to.
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  }
  template <int kBytesPerPixel, bool kBlend, bool kPaint>
  void Pixels(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int width = width_;
    const int k = background_;
    const int u = unit_;
    const int* const here = rows_[0].data() + Shape::kMargin;
    typename Window::BelowRows below;
    for (size_t r = 0; r < below.size(); ++r) {
      below[r] = rows_[r + 1].data() + Shape::kMargin;
    }
    const auto* const entries =
        reinterpret_cast<const char*>(table_.data() + max_error_);
    const uint16_t* const written = written_.data();
    const uint32_t* const paint = paint_.data();
    Window window;
    // In bytes of the table, 64-bit: no scaling and no sign extension on
    // the serial path.
    ptrdiff_t right = 0;
    for (int x = 0; x < width; ++x) {
      const ptrdiff_t v =
          u * RawTone<kBlend>(source, k) + here[x] + window.Ahead();
      const Entry& entry = *reinterpret_cast<const Entry*>(
          entries + v * static_cast<ptrdiff_t>(sizeof(Entry)) + right);
      right = entry.right_step;
      window.Send(
          [&](auto parts) {
            constexpr int kSlot = Shape::SlotOf(parts);
            return int{entry.shares[kSlot]};
          },
          below, x - Shape::kLeft);
      const uint16_t w = written[entry.value];
      values[x] = w;
      if constexpr (kPaint) {
        Paint<kBytesPerPixel>(source, target, paint[w]);
        target += kBytesPerPixel;
      }
      source += kBytesPerPixel;
    }
    window.Finish(below, width - Shape::kLeft);
  }

 private:
  std::vector<Entry> table_;  // over -max_error_ .. 765 u + max_error_
  int max_error_ = 0;
  int unit_ = 1;  // u: the errors are kept in 1/u of a tone unit
  // The errors received by this row and the rows below.
  std::array<std::vector<int>, Shape::kBelow + 1> rows_;
};

template <Dither kMethod>
std::unique_ptr<RowDecider> MakeFor(const DeciderSetup& setup) {
  constexpr DitherKind kKind = DitherOf(kMethod).kind;
  if constexpr (kKind == DitherKind::kDiffusion) {
    return Make<ToneDiffusion<kMethod>>(setup);
  } else if constexpr (kKind == DitherKind::kOrdered) {
    return Make<ToneOrdered<kMethod>>(setup);
  } else {
    static_assert(kKind == DitherKind::kNearest, "a kind without a decider");
    return Make<TonePlain>(setup);
  }
}

constexpr auto kMakers = MakersByMethod(
    []<Dither kMethod>() -> RowDeciderMaker { return &MakeFor<kMethod>; });

}  // namespace

std::unique_ptr<RowDecider> MakeToneDecider(const DeciderSetup& setup,
                                            Dither dither) {
  return kMakers[static_cast<size_t>(dither)](setup);
}

}  // namespace pixtrate

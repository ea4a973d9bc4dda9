// SPDX-License-Identifier: MIT
#include "core/convert/planes_deciders.h"

#include <array>

#include "core/convert/ink_diffusion.h"

namespace pixtrate {
namespace {

// What every planes decider shares: the display's colour of each value.
class PlanesValues {
 public:
  explicit PlanesValues(const DeciderSetup& setup)
      : format_(setup.format),
        width_(setup.width),
        background_(setup.background) {
    for (unsigned v = 0; v < paint_.size(); ++v) {
      paint_[v] = Stored(DisplayColor(format_, v));
    }
  }

 protected:
  template <int kBytesPerPixel>
  void PaintRow(const uint8_t* source, uint8_t* target,
                const uint16_t* values) const {
    if (target == nullptr) return;
    const uint32_t* const paint = paint_.data();
    PaintDecidedRow<kBytesPerPixel>(source, target, width_,
                                    [&](int x) { return paint[values[x]]; });
  }

  const FormatRow& format_;
  int width_;
  int background_;
  std::array<uint32_t, 3> paint_{};  // white, black, the ink
};

// The nearest of white, black and the ink by squared distance. With
// |v - p|^2 = |v|^2 - 2 v.p + |p|^2, it is enough to compare |p|^2 - 2 v.p.
// Ties go to white, then black.
class PlanesNearest : public PixelShapedDecider<PlanesNearest>, PlanesValues {
 public:
  explicit PlanesNearest(const DeciderSetup& setup)
      : PixelShapedDecider(setup), PlanesValues(setup) {}

  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    const int k = background_;
    const int64_t ink[3] = {RedOf(format_.ink), GreenOf(format_.ink),
                            BlueOf(format_.ink)};
    const int64_t ink_square =
        ink[0] * ink[0] + ink[1] * ink[1] + ink[2] * ink[2];
    for (int x = 0; x < width_; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      int64_t v[3];
      for (int c = 0; c < 3; ++c) {
        v[c] = BlendedChannel<kBlend>(pixel, 2 - c, k);
      }
      const int64_t white = 3 * 65025 - 510 * (v[0] + v[1] + v[2]);
      const int64_t colour =
          ink_square - 2 * (ink[0] * v[0] + ink[1] * v[1] + ink[2] * v[2]);
      // Without branches: a picture's colours follow no pattern.
      const int64_t white_wins = (white <= 0) & (white <= colour);
      const int64_t ink_wins = (white_wins ^ 1) & (colour < 0);
      values[x] =
          static_cast<uint16_t>(2 * ink_wins + ((white_wins | ink_wins) ^ 1));
    }
    PaintRow<kBytesPerPixel>(source, target, values);
  }
};

template <Dither kMethod>
class PlanesDiffusion : public PixelShapedDecider<PlanesDiffusion<kMethod>>,
                        PlanesValues {
 public:
  explicit PlanesDiffusion(const DeciderSetup& setup)
      : PixelShapedDecider<PlanesDiffusion>(setup),
        PlanesValues(setup),
        inks_(setup.format.ink, setup.width) {}

  template <int kBytesPerPixel, bool kBlend>
  void Row(const uint8_t* source, uint8_t* target, uint16_t* values) {
    inks_.template DecideRow<kBytesPerPixel, kBlend>(source, background_,
                                                     values);
    this->template PaintRow<kBytesPerPixel>(source, target, values);
  }

 private:
  InkDiffusion<kMethod> inks_;
};

// No maker for an ordered method: the planes rows take none (pixel_formats
// checks it when it builds).
template <Dither kMethod>
constexpr RowDeciderMaker MakerFor() {
  constexpr DitherKind kKind = DitherOf(kMethod).kind;
  if constexpr (kKind == DitherKind::kDiffusion) {
    return &Make<PlanesDiffusion<kMethod>>;
  } else if constexpr (kKind == DitherKind::kOrdered) {
    return nullptr;
  } else {
    static_assert(kKind == DitherKind::kNearest, "a kind without a decider");
    return &Make<PlanesNearest>;
  }
}

constexpr auto kMakers = MakersByMethod(
    []<Dither kMethod>() -> RowDeciderMaker { return MakerFor<kMethod>(); });

}  // namespace

std::unique_ptr<RowDecider> MakePlanesDecider(const DeciderSetup& setup,
                                              Dither dither) {
  return kMakers[static_cast<size_t>(dither)](setup);
}

}  // namespace pixtrate

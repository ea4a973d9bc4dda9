// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_ROW_DECIDER_H_
#define PIXTRATE_CORE_CONVERT_ROW_DECIDER_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "core/base/color.h"
#include "core/base/pixel_channels.h"
#include "core/convert/dither_methods.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {

// What every row decider is made from.
struct DeciderSetup {
  const FormatRow& format;
  int width;
  int bytes_per_pixel;  // 3 or 4: stored blue, green, red (, alpha)
  bool blend;           // a background is laid under a 32-bit picture
  int background;       // its channel value, 255 or 0
  bool invert;          // and the format takes inversion
  int threshold;        // mono: light when s > 3N
};

// Decides the rows of a picture for one format kind and one dithering
// method, top to bottom (error buffers and matrix rows follow the rows), and
// paints each pixel in the colour the display shows for its value when
// `target` is not null. `source` and `target` may be the same row.
class RowDecider {
 public:
  virtual ~RowDecider() = default;
  virtual void DecideRow(const uint8_t* source, uint8_t* target,
                         uint16_t* values) = 0;
};

using RowDeciderMaker = std::unique_ptr<RowDecider> (*)(const DeciderSetup&);

// A decider's rows compiled for each shape of pixel: Derived has
// template <int kBytesPerPixel, bool kBlend> void Row(source, target,
// values), so that the per-pixel loops know both.
template <typename Derived>
class PixelShapedDecider : public RowDecider {
 public:
  explicit PixelShapedDecider(const DeciderSetup& setup)
      : bytes_per_pixel_(setup.bytes_per_pixel), blend_(setup.blend) {}

  void DecideRow(const uint8_t* source, uint8_t* target,
                 uint16_t* values) final {
    auto& self = static_cast<Derived&>(*this);
    if (bytes_per_pixel_ == 3) {
      self.template Row<3, false>(source, target, values);
    } else if (blend_) {
      self.template Row<4, true>(source, target, values);
    } else {
      self.template Row<4, false>(source, target, values);
    }
  }

 private:
  int bytes_per_pixel_;
  bool blend_;
};

// One maker per dithering method, in the table's order: pick<kMethod>()
// gives the maker of that method, so that a new row of kDitherRows reaches
// every format kind without a list to extend.
template <typename Pick>
constexpr auto MakersByMethod(Pick pick) {
  return [&]<size_t... i>(std::index_sequence<i...>) {
    return std::array<RowDeciderMaker, sizeof...(i)>{
        pick.template operator()<static_cast<Dither>(i)>()...};
  }
  (std::make_index_sequence<static_cast<size_t>(Dither::kCount)>());
}

template <typename Decider>
std::unique_ptr<RowDecider> Make(const DeciderSetup& setup) {
  return std::make_unique<Decider>(setup);
}

// Writes one pixel in `color` (stored order: blue in bits 0-7), keeping the
// alpha of the source pixel.
template <int kBytesPerPixel>
inline void Paint(const uint8_t* source, uint8_t* target, uint32_t color) {
  if constexpr (kBytesPerPixel == 4) {
    const uint32_t word = color | (uint32_t{source[3]} << 24);
    std::memcpy(target, &word, 4);
  } else {
    // Two stores, not three: the byte stores made the loops that paint as
    // they decide take an instruction more a pixel.
    const auto low = static_cast<uint16_t>(color);
    std::memcpy(target, &low, 2);
    target[2] = static_cast<uint8_t>(color >> 16);
  }
}

// Paints a row whose values are all decided, pixel x in colour_of(x). A
// 24-bit pixel is written as four bytes, the fourth then written over by
// the next pixel, which is why the row must have been read whole first;
// the last pixel is written as three.
template <int kBytesPerPixel, typename ColourOf>
inline void PaintDecidedRow(const uint8_t* source, uint8_t* target, int width,
                            ColourOf colour_of) {
  int x = 0;
  if constexpr (kBytesPerPixel == 3) {
    for (; x < width - 1; ++x) {
      const uint32_t colour = colour_of(x);
      std::memcpy(target + 3 * x, &colour, 4);
    }
  }
  for (; x < width; ++x) {
    Paint<kBytesPerPixel>(source + x * kBytesPerPixel,
                          target + x * kBytesPerPixel, colour_of(x));
  }
}

// A pixel's tone s = R + G + B, laid over the background k first when
// kBlend.
template <bool kBlend>
inline int RawTone(const uint8_t* p, int k) {
  return BlendedChannel<kBlend>(p, 0, k) + BlendedChannel<kBlend>(p, 1, k) +
         BlendedChannel<kBlend>(p, 2, k);
}

// A ColorValue (red in bits 0-7) in stored order (blue in bits 0-7).
inline uint32_t Stored(ColorValue c) {
  return static_cast<uint32_t>(BlueOf(c)) |
         static_cast<uint32_t>(GreenOf(c)) << 8 |
         static_cast<uint32_t>(RedOf(c)) << 16;
}

// Floor division, as the rules are written; C's division truncates.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_ROW_DECIDER_H_

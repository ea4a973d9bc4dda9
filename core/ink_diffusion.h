// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_INK_DIFFUSION_H_
#define PIXTRATE_CORE_INK_DIFFUSION_H_

#include <array>
#include <cstdint>
#include <vector>

#include "core/color.h"

namespace pixtrate {

// Error diffusion for the formats of a black and a colour ink on white:
// each pixel becomes whichever of white, black and the ink lies nearest to
// its colour plus the error it has received, by squared distance (ties go
// to white, then black), and each channel's error is spread as one tone's
// is, by Floyd-Steinberg's sixteenths or Atkinson's eighths, each share
// truncated toward zero as C divides.
//
// A pixel's three channels travel together in one vector of 32-bit lanes,
// so that the error of all three is one step of arithmetic. The inks do not
// span the colours (no mix of white, black and red makes green), so what
// they cannot make is passed on and keeps growing; 32 bits still hold it
// exactly for every picture there can be (the bound is in the source).
class InkDiffusion {
 public:
  // The channels of an ink that are 255, as stored: bit 0 blue, 1 green,
  // 2 red; 0 for an ink with a channel other than 0 and 255.
  static constexpr unsigned FullChannels(ColorValue ink) {
    const int channel[3] = {BlueOf(ink), GreenOf(ink), RedOf(ink)};
    unsigned full = 0;
    for (int i = 0; i < 3; ++i) {
      if (channel[i] != 0 && channel[i] != 255) return 0;
      if (channel[i] == 255) full |= 1u << i;
    }
    return full;
  }
  // The decision is compiled for each ink's channels: red and yellow.
  static constexpr std::array<unsigned, 2> kInks = {0b100, 0b110};
  static constexpr bool Takes(ColorValue ink) {
    for (unsigned full : kInks) {
      if (full != 0 && full == FullChannels(ink)) return true;
    }
    return false;
  }

  // `ink` is one that Takes().
  InkDiffusion(ColorValue ink, bool floyd_steinberg, int width);

  // Decides the next row of stored pixels (blue, green, red (, alpha)),
  // laid over the background channel value k first when kBlend:
  // values[x] = 0 white, 1 black, 2 the ink. Rows must come in order.
  template <int kBytesPerPixel, bool kBlend>
  void DecideRow(const uint8_t* source, int k, uint16_t* values);

  // Blue, green, red and a lane kept 0, as a pixel is stored.
  using Lanes = int32_t __attribute__((vector_size(16)));

 private:
  template <int kBytesPerPixel, bool kBlend, bool kFloyd, unsigned kInk>
  void Diffuse(const uint8_t* source, int k, uint16_t* values);
  template <int kBytesPerPixel, bool kBlend, bool kFloyd>
  void DiffuseFor(const uint8_t* source, int k, uint16_t* values);

  bool floyd_;
  unsigned ink_;  // FullChannels
  int width_;
  // The errors received by this row and the rows below (Atkinson sends to
  // the row after next), with room for shares beside the picture.
  std::array<std::vector<Lanes>, 3> rows_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_INK_DIFFUSION_H_

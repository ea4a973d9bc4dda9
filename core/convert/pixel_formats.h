// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_PIXEL_FORMATS_H_
#define PIXTRATE_CORE_CONVERT_PIXEL_FORMATS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/color.h"
#include "core/convert/dither_methods.h"
#include "core/options/output_options.h"

namespace pixtrate {

// How a format decides a pixel. The decider and the display colours switch
// on it; a new kind that a switch misses does not build.
enum class FormatKind {
  kMono,    // 1 = dark, 0 = light
  kGrey,    // level q: 0 = black ... levels - 1 = white
  kRgb565,  // the word r * 2048 + g * 32 + b
  kPlanes,  // 0 = white, 1 = black ink, 2 = colour ink; one array per ink
};

// One row per pixel format: what a pixel becomes and which layouts can
// hold it.
struct FormatRow {
  PixelFormat value;
  std::string_view name;
  std::string_view help;
  FormatKind kind;
  int bits;    // of one value in its array: 1, 2, 4, 8 or 16
  int levels;  // grey levels (4, 16, 256); 0 for the other kinds
  // The colour ink of the planes formats, its array's name suffix and its
  // colour; the black ink's array is NAME_black.
  std::string_view ink_name;
  ColorValue ink;
  // The layouts that hold it, the default first.
  std::array<BitLayout, 5> layouts;
  int layout_count;
  // Which of the options that only some formats take it takes; every
  // format takes Dither::kNone.
  bool takes_threshold;
  DitherSet dithers;
  // Why it takes no other method, as the CLI's refusal ends.
  std::string_view dither_refusal;
  bool takes_invert;
  // Error diffusion keeps errors in 1/error_scale of a channel unit: where
  // the levels lie a few units apart, shares of whole units truncate to
  // nothing and the errors would be lost.
  int error_scale = 1;

  bool Takes(Dither dither) const { return (dithers & DitherBit(dither)) != 0; }

  std::span<const BitLayout> Layouts() const {
    return std::span(layouts).first(static_cast<size_t>(layout_count));
  }
  bool Allows(BitLayout layout) const;
  BitLayout DefaultLayout() const { return layouts[0]; }
  // The arrays a picture needs: one, or one per ink.
  int Planes() const { return kind == FormatKind::kPlanes ? 2 : 1; }
  // The suffix of plane p's array name ("black", "red"), empty with one.
  std::string_view PlaneName(int plane) const;
  // The value (0 or 1) that plane p of `value` holds in its array.
  static unsigned PlaneBit(unsigned value, int plane) {
    return (value >> plane) & 1;
  }
};

std::span<const FormatRow> FormatTable();
const FormatRow& FormatOf(PixelFormat format);

std::string_view NameOf(PixelFormat format);
std::optional<PixelFormat> FormatNamed(std::string_view name);
std::string FormatNameList();

// What the display shows for a value of the format: black or white for
// mono, grey q * 255 / (levels - 1), each RGB565 channel widened to
// (510 q + m) / (2 m) (m = 31, 63, 31), white, black or the ink.
ColorValue DisplayColor(const FormatRow& format, unsigned value);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_PIXEL_FORMATS_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_RESAMPLE_FIT_H_
#define PIXTRATE_CORE_RESAMPLE_FIT_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/color.h"
#include "core/base/named_value.h"
#include "core/image/image_table.h"

namespace pixtrate {

// How a picture meets an output size of another shape: stretched to it,
// whole inside it on a plain canvas, or cut to its shape so that it covers
// it.
enum class Fit { kStretch, kContain, kCover, kCount };

// Where the picture sits on the canvas (contain), or which part of it is
// kept (cover).
enum class Align {
  kCenter,
  kTop,
  kBottom,
  kLeft,
  kRight,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kCount
};

// A row of the alignments: how far across and down the free room the
// picture goes, in halves (0 at the left or top, 1 centred, 2 at the right
// or bottom).
struct AlignRow {
  Align value;
  std::string_view name;
  std::string_view help;
  int across;
  int down;
};

std::span<const NamedValue<Fit>> FitTable();
std::span<const AlignRow> AlignTable();
std::string_view NameOf(Fit fit);
std::string_view NameOf(Align align);
std::optional<Fit> FitNamed(std::string_view name);
std::optional<Align> AlignNamed(std::string_view name);
std::string FitNameList();
std::string AlignNameList();

struct FitRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const FitRect&) const = default;
};

// contain: where a picture of width x height lands on a canvas of
// canvas_width x canvas_height, at the largest size that keeps its shape
// (each side at least 1, rounded to the nearest pixel, halves up).
FitRect ContainedRect(int width, int height, int canvas_width,
                      int canvas_height, Align align);

// cover: the largest part of a picture of width x height that has the
// canvas's shape, the same rounding, placed by `align`.
FitRect CoveredRect(int width, int height, int canvas_width, int canvas_height,
                    Align align);

// How a picture is brought to the output size.
struct Fitting {
  Fit fit = Fit::kStretch;
  Align align = Align::kCenter;
  // contain: the colour of the canvas around the picture; a 32-bit canvas
  // is opaque there.
  ColorValue canvas = kWhite;
};

// Brings the picture in `id` to width x height as `fitting` says: stretch
// is ResampleImage itself. Depth and source depth are kept. False, with
// the picture gone from the table, when the memory cannot be had.
bool FitImage(ImageTable& table, ImageId id, int width, int height,
              const Fitting& fitting);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_RESAMPLE_FIT_H_

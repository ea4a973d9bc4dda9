// SPDX-License-Identifier: MIT
#include "core/resample/fit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/resample/resample.h"

namespace pixtrate {
namespace {

constexpr NamedValue<Fit> kFits[] = {
    {Fit::kStretch, "stretch",
     "the picture is resized to the size given, whatever its shape"},
    {Fit::kContain, "contain",
     "the whole picture, in its shape, as large as the size allows, on a "
     "canvas of the background colour (white for none)"},
    {Fit::kCover, "cover",
     "the part of the picture that has the shape of the size, resized to "
     "fill it"},
};
static_assert(RowsFollowTheirEnum(kFits));

constexpr AlignRow kAligns[] = {
    {Align::kCenter, "center", "in the middle", 1, 1},
    {Align::kTop, "top", "at the top, centred across", 1, 0},
    {Align::kBottom, "bottom", "at the bottom, centred across", 1, 2},
    {Align::kLeft, "left", "at the left, centred down", 0, 1},
    {Align::kRight, "right", "at the right, centred down", 2, 1},
    {Align::kTopLeft, "top-left", "in the top left corner", 0, 0},
    {Align::kTopRight, "top-right", "in the top right corner", 2, 0},
    {Align::kBottomLeft, "bottom-left", "in the bottom left corner", 0, 2},
    {Align::kBottomRight, "bottom-right", "in the bottom right corner", 2, 2},
};
static_assert(RowsFollowTheirEnum(kAligns));

// a x b / c rounded to the nearest whole number, halves up, at least 1.
// Sides reach 32767, so the products are taken in 64 bits.
int ScaledSide(int a, int b, int c) {
  const int64_t twice = 2 * static_cast<int64_t>(a) * b + c;
  return static_cast<int>(std::max<int64_t>(1, twice / (2 * int64_t{c})));
}

// `rect` of the size it has, placed in the room left in an area of
// width x height.
FitRect Placed(FitRect rect, int width, int height, Align align) {
  const AlignRow& row = kAligns[static_cast<size_t>(align)];
  rect.x = (width - rect.width) * row.across / 2;
  rect.y = (height - rect.height) * row.down / 2;
  return rect;
}

// Copies a width x height block of pixels from (from_x, from_y) of `from`
// to (to_x, to_y) of `to`, both of one depth.
void CopyBlock(const RasterImage& from, int from_x, int from_y, RasterImage& to,
               int to_x, int to_y, int width, int height) {
  const PixelLayout from_layout = from.Layout();
  const PixelLayout to_layout = to.Layout();
  const size_t bytes = static_cast<size_t>(width) *
                       static_cast<size_t>(from_layout.BytesPerPixel());
  for (int y = 0; y < height; ++y) {
    std::memcpy(to.pixels.get() + to_layout.Offset(to_x, to_y + y),
                from.pixels.get() + from_layout.Offset(from_x, from_y + y),
                bytes);
  }
}

// A new picture of width x height with the depths of `like`; no pixels
// when memory is short.
RasterImage Blank(const RasterImage& like, int width, int height) {
  RasterImage blank;
  PixelLayout layout;
  blank.pixels = AllocatePixels(width, height, like.depth, &layout);
  if (!blank.pixels) return blank;
  blank.width = static_cast<int16_t>(width);
  blank.height = static_cast<int16_t>(height);
  blank.depth = like.depth;
  blank.source_depth = like.source_depth;
  return blank;
}

// The same with every pixel `color`, opaque at 32 bits.
RasterImage Canvas(const RasterImage& like, int width, int height,
                   ColorValue color) {
  RasterImage canvas = Blank(like, width, height);
  if (!canvas.pixels) return canvas;
  const PixelLayout layout = canvas.Layout();
  const uint8_t pixel[4] = {static_cast<uint8_t>(BlueOf(color)),
                            static_cast<uint8_t>(GreenOf(color)),
                            static_cast<uint8_t>(RedOf(color)), 255};
  const size_t bytes = static_cast<size_t>(layout.BytesPerPixel());
  for (int y = 0; y < height; ++y) {
    uint8_t* out = canvas.pixels.get() + layout.Offset(0, y);
    for (int x = 0; x < width; ++x, out += bytes) {
      std::memcpy(out, pixel, bytes);
    }
  }
  return canvas;
}

// The picture resized to the contained size, then laid on the canvas.
bool Contain(ImageTable& table, ImageId id, int width, int height,
             const Fitting& fitting) {
  const FitRect rect =
      ContainedRect(table.GetImageWidth(id), table.GetImageHeight(id), width,
                    height, fitting.align);
  if (!ResampleImage(table, id, rect.width, rect.height)) return false;
  if (rect.width == width && rect.height == height) return true;
  const RasterImage& picture = *table.Find(id);
  RasterImage canvas = Canvas(picture, width, height, fitting.canvas);
  if (!canvas.pixels) {
    table.ReleaseImage(id);
    return false;
  }
  CopyBlock(picture, 0, 0, canvas, rect.x, rect.y, rect.width, rect.height);
  return table.Store(id, std::move(canvas));
}

// The part of the picture in the canvas's shape, then resized to it.
bool Cover(ImageTable& table, ImageId id, int width, int height,
           const Fitting& fitting) {
  const RasterImage& picture = *table.Find(id);
  const FitRect rect =
      CoveredRect(picture.width, picture.height, width, height, fitting.align);
  if (rect.width == picture.width && rect.height == picture.height) {
    return ResampleImage(table, id, width, height);
  }
  RasterImage part = Blank(picture, rect.width, rect.height);
  if (!part.pixels) {
    table.ReleaseImage(id);
    return false;
  }
  CopyBlock(picture, rect.x, rect.y, part, 0, 0, rect.width, rect.height);
  return table.Store(id, std::move(part)) &&
         ResampleImage(table, id, width, height);
}

}  // namespace

std::span<const NamedValue<Fit>> FitTable() { return kFits; }
std::span<const AlignRow> AlignTable() { return kAligns; }
std::string_view NameOf(Fit fit) { return NameIn(FitTable(), fit); }
std::string_view NameOf(Align align) { return NameIn(AlignTable(), align); }
std::optional<Fit> FitNamed(std::string_view name) {
  return ValueNamed(FitTable(), name);
}
std::optional<Align> AlignNamed(std::string_view name) {
  return ValueNamed(AlignTable(), name);
}
std::string FitNameList() { return NameListOf(FitTable()); }
std::string AlignNameList() { return NameListOf(AlignTable()); }

FitRect ContainedRect(int width, int height, int canvas_width,
                      int canvas_height, Align align) {
  FitRect rect{0, 0, canvas_width, canvas_height};
  // Whichever side of the canvas is the tighter for the picture's shape
  // is filled; the other side follows the picture's shape.
  if (int64_t{canvas_width} * height <= int64_t{canvas_height} * width) {
    rect.height = ScaledSide(canvas_width, height, width);
  } else {
    rect.width = ScaledSide(canvas_height, width, height);
  }
  return Placed(rect, canvas_width, canvas_height, align);
}

FitRect CoveredRect(int width, int height, int canvas_width, int canvas_height,
                    Align align) {
  FitRect rect{0, 0, width, height};
  // A picture taller than the canvas's shape keeps its width and loses
  // rows; a wider one keeps its height and loses columns.
  if (int64_t{canvas_width} * height >= int64_t{canvas_height} * width) {
    rect.height = ScaledSide(width, canvas_height, canvas_width);
  } else {
    rect.width = ScaledSide(height, canvas_width, canvas_height);
  }
  return Placed(rect, width, height, align);
}

bool FitImage(ImageTable& table, ImageId id, int width, int height,
              const Fitting& fitting) {
  const RasterImage* picture = table.Find(id);
  if (picture == nullptr || !picture->pixels) return false;
  switch (fitting.fit) {
    case Fit::kContain:
      return Contain(table, id, width, height, fitting);
    case Fit::kCover:
      return Cover(table, id, width, height, fitting);
    case Fit::kStretch:
    case Fit::kCount:
      break;
  }
  return ResampleImage(table, id, width, height);
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "ui/preview_pane.h"

#include <QRect>

#include "core/resample/resample.h"
#include "ui/main_window.h"

namespace pixtrate {
namespace {

void MakeOpaque(const PixelAccess& access) {
  if (access.BytesPerPixel() != 4) return;
  for (int y = 0; y < access.height(); ++y) {
    uint8_t* pixel = access.PixelAddress(0, y);
    for (int x = 0; x < access.width(); ++x, pixel += 4) pixel[3] = 0xFF;
  }
}

}  // namespace

void PreviewPane::Refresh(ImageId working, int32_t zoom) {
  if (!table_.ImageExists(working) || zoom <= 0) return;
  const int64_t width = int64_t{zoom} * table_.GetImageWidth(working) / 100;
  const int64_t height = int64_t{zoom} * table_.GetImageHeight(working) / 100;
  // Every digit typed into the zoom field refreshes at once. A zoom that is
  // too large leaves the preview as it was, like a zoom of 0, instead of
  // holding the window for seconds over gigabytes.
  if (!SizeAllowed(width, height)) return;

  // The old preview goes first; no event runs until the view has the new
  // one, so the view, which draws straight from the image, never paints a
  // released one.
  if (preview_ != NoImage) table_.ReleaseImage(preview_);
  preview_ = table_.DuplicateImage(working, NewImage);
  // A display has no transparency: the preview shows the colours the code
  // holds, opaque, whatever alpha the working image keeps.
  if (preview_ != NoImage) MakeOpaque(table_.OpenPixelAccess(preview_));
  // A side of 0 cannot be made: the view then shows nothing.
  if (preview_ != NoImage &&
      (width < 1 || height < 1 ||
       !ResampleImage(table_, preview_, static_cast<int>(width),
                      static_cast<int>(height)))) {
    table_.ReleaseImage(preview_);
    preview_ = NoImage;
  }
  window_.SetPreviewImage(table_.NativeImageHandle(preview_));

  const QRect view = window_.ControlGeometry(ControlId::kPreviewView);
  window_.SetPreviewContentSize(view.x() + view.width(),
                                view.y() + view.height());
}

}  // namespace pixtrate

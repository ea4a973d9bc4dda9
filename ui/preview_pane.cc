#include "ui/preview_pane.h"

#include <QRect>

#include "core/field_rules.h"
#include "core/resample.h"
#include "ui/main_window.h"

namespace pixtrate {

void PreviewPane::Refresh(ImageId working) {
  const int32_t zoom =
      ReadFieldNumber(window_.ControlText(ControlId::kZoomField));
  if (!table_.ImageExists(working) || zoom <= 0) return;

  // The old preview goes first; no event runs until the view has the new
  // one, so the view never paints a released image (it keeps a copy anyway).
  if (preview_ != NoImage) table_.ReleaseImage(preview_);
  preview_ = table_.DuplicateImage(working, NewImage);
  if (preview_ != NoImage) {
    const int64_t width = int64_t{zoom} * table_.GetImageWidth(preview_) / 100;
    const int64_t height =
        int64_t{zoom} * table_.GetImageHeight(preview_) / 100;
    // Sides of 0 cannot be made and sides beyond 16 bits cannot be stored:
    // the view then shows nothing.
    const bool fits =
        width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
    if (!fits || !ResampleImage(table_, preview_, static_cast<int>(width),
                                static_cast<int>(height))) {
      table_.ReleaseImage(preview_);
      preview_ = NoImage;
    }
  }
  window_.SetPreviewImage(table_.NativeImageHandle(preview_));

  const QRect view = window_.ControlGeometry(ControlId::kPreviewView);
  window_.SetPreviewContentSize(view.x() + view.width(),
                                view.y() + view.height());
}

}  // namespace pixtrate

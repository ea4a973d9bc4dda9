// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_PREVIEW_PANE_H_
#define PIXTRATE_UI_PREVIEW_PANE_H_

#include <cstdint>

#include "core/image/image_table.h"

namespace pixtrate {

class MainWindow;

// Shows the working image at a zoom in percent: a zoomed copy, the preview
// image, goes into the preview view, and the preview area's content
// is sized to the view and its margin. Each refresh starts again from the
// working image; nothing is cached.
class PreviewPane {
 public:
  // Zoomed sides are 16-bit in the image record, and a typed zoom must not
  // make a picture of gigabytes: 2^26 pixels are 256 MB at 32 bits.
  static constexpr int64_t kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  // Whether a preview of this size is small enough to be made.
  static bool SizeAllowed(int64_t width, int64_t height) {
    return width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
  }

  PreviewPane(ImageTable& table, MainWindow& window)
      : table_(table), window_(window) {}
  PreviewPane(const PreviewPane&) = delete;
  PreviewPane& operator=(const PreviewPane&) = delete;

  // A zoom of 0 or below, one whose preview would be too large, or no image
  // at `working` changes nothing.
  void Refresh(ImageId working, int32_t zoom);

  ImageId PreviewImage() const { return preview_; }

 private:
  ImageTable& table_;
  MainWindow& window_;
  ImageId preview_ = NoImage;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_PREVIEW_PANE_H_

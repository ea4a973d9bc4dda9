// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_IMAGE_VIEW_H_
#define PIXTRATE_UI_IMAGE_VIEW_H_

#include <QImage>
#include <QWidget>

#include "core/image_table.h"

namespace pixtrate {

// Shows one image at its top-left corner. Handing it an image resizes the
// view to the image; handing it none keeps the size and shows nothing. The
// view keeps its own copy, so the table's image may be released afterwards.
class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent = nullptr);

  void SetImage(const NativeImage& image);
  // What is drawn: BGR for opaque images, premultiplied ARGB for the rest.
  const QImage& Shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage shown_;
};

// The drawing copy of an image: rows top-down; a 32-bit image premultiplied
// with (c * a) >> 8 for alpha below 255, so it blends over the background.
QImage MakeDrawingImage(const NativeImage& image);

}  // namespace pixtrate

#endif  // PIXTRATE_UI_IMAGE_VIEW_H_

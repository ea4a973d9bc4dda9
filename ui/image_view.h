// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_IMAGE_VIEW_H_
#define PIXTRATE_UI_IMAGE_VIEW_H_

#include <QImage>
#include <QRect>
#include <QWidget>

#include "core/image/image_table.h"

namespace pixtrate {

// The drawing copy of an image, or of the part of it inside `part`: rows
// top-down; a 32-bit image premultiplied with (c * a) >> 8 for alpha below
// 255, so it blends over the background. Null without an image or when
// `part` holds none of it.
QImage MakeDrawingImage(const NativeImage& image, const QRect& part = QRect());

// Shows one image at its top-left corner. Handing it an image resizes the
// view to the image; handing it none keeps the size and shows nothing. It
// draws straight from the table's memory, so a picture of many megabytes is
// not held twice: the image must stay until the view is handed another,
// and no event may run between its release and that hand-over.
class ImageView : public QWidget {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent = nullptr);

  void SetImage(const NativeImage& image);
  // What is drawn, made on demand: BGR for opaque images, premultiplied
  // ARGB for the rest.
  QImage Shown() const { return MakeDrawingImage(image_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NativeImage image_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_IMAGE_VIEW_H_

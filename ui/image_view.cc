// SPDX-License-Identifier: MIT
#include "ui/image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace pixtrate {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "stored pixels are used as Qt's 32-bit words directly");

QImage MakeDrawingImage(const NativeImage& image, const QRect& part) {
  const PixelLayout& layout = image.layout;
  if (!image || layout.width <= 0 || layout.height <= 0) return QImage();
  const QRect rect =
      (part.isNull() ? QRect(0, 0, layout.width, layout.height) : part) &
      QRect(0, 0, layout.width, layout.height);
  if (rect.isEmpty()) return QImage();
  const bool alpha = layout.depth == 32;
  // Both of Qt's formats here store a row the way the table does (blue,
  // green, red (, alpha)); only the row order flips.
  QImage out(rect.size(), alpha ? QImage::Format_ARGB32_Premultiplied
                                : QImage::Format_BGR888);
  if (out.isNull()) return out;
  const size_t row_bytes =
      static_cast<size_t>(rect.width()) * layout.BytesPerPixel();
  for (int y = 0; y < rect.height(); ++y) {
    uint8_t* dst = out.scanLine(y);
    std::memcpy(dst, image.pixels + layout.Offset(rect.x(), rect.y() + y),
                row_bytes);
    if (!alpha) continue;
    for (size_t i = 0; i < row_bytes; i += 4) {
      const unsigned a = dst[i + 3];
      if (a == 255) continue;
      dst[i] = static_cast<uint8_t>((dst[i] * a) >> 8);
      dst[i + 1] = static_cast<uint8_t>((dst[i + 1] * a) >> 8);
      dst[i + 2] = static_cast<uint8_t>((dst[i + 2] * a) >> 8);
    }
  }
  return out;
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void ImageView::SetImage(const NativeImage& image) {
  image_ = image;
  if (image_ && image_.layout.width > 0 && image_.layout.height > 0) {
    resize(image_.layout.width, image_.layout.height);
  } else {
    image_ = NativeImage();
  }
  // Not opaque: the parent repaints behind the view first, so transparent
  // pixels show the background and not the previous picture.
  update();
}

void ImageView::paintEvent(QPaintEvent* event) {
  // Only what is exposed is made ready for drawing: a picture of many
  // megabytes is never copied whole.
  const QImage part = MakeDrawingImage(image_, event->rect());
  if (part.isNull()) return;
  QPainter painter(this);
  painter.drawImage(event->rect().topLeft(), part);
}

}  // namespace pixtrate

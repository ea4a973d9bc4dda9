// SPDX-License-Identifier: MIT
#include "ui/image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

#include "core/memory_block.h"

namespace pixtrate {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "stored pixels are used as Qt's 32-bit words directly");

QImage MakeDrawingImage(const NativeImage& image) {
  const PixelLayout& layout = image.layout;
  if (!image || layout.width <= 0 || layout.height <= 0) return QImage();
  const bool alpha = layout.depth == 32;
  // Both of Qt's formats here store a row the way the table does (blue,
  // green, red (, alpha), rows padded to 4 bytes); only the row order flips.
  // The pixels live in a picture block, as the table's do, which is given
  // back to the system when the image goes and is brought in with one call
  // when it is made.
  const size_t row_bytes =
      static_cast<size_t>(layout.width) * layout.BytesPerPixel();
  uint8_t* const pixels = AllocateUnfilledBlock(layout.ByteSize());
  if (pixels == nullptr) return QImage();
  QImage out(
      pixels, layout.width, layout.height,
      static_cast<qsizetype>(layout.stride),
      alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_BGR888,
      [](void* block) { ReleaseBlock(static_cast<uint8_t*>(block)); }, pixels);
  if (out.isNull()) {
    ReleaseBlock(pixels);
    return out;
  }
  for (int y = 0; y < layout.height; ++y) {
    uint8_t* dst = pixels + static_cast<size_t>(y) * layout.stride;
    std::memcpy(dst, image.pixels + layout.Offset(0, y), row_bytes);
    std::memset(dst + row_bytes, 0, layout.stride - row_bytes);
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
  // The old copy goes first: a picture of many megabytes is not held twice.
  // Nothing paints in between.
  shown_ = QImage();
  shown_ = MakeDrawingImage(image);
  if (!shown_.isNull()) resize(shown_.size());
  // Not opaque: the parent repaints behind the view first, so transparent
  // pixels show the background and not the previous picture.
  update();
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  const QRect exposed = event->rect() & shown_.rect();
  painter.drawImage(exposed.topLeft(), shown_, exposed);
}

}  // namespace pixtrate

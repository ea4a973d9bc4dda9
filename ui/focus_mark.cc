// SPDX-License-Identifier: MIT
#include "ui/focus_mark.h"

#include <QFrame>
#include <QPainter>

namespace pixtrate {

void DrawFocusMark(QFrame& frame) {
  if (!frame.hasFocus() || frame.frameWidth() < 2) return;
  QPainter painter(&frame);
  painter.setPen(frame.palette().color(QPalette::Highlight));
  painter.setBrush(Qt::NoBrush);
  // The inner of the frame's two lines; an outline of a rect reaches one
  // pixel past its width and height.
  painter.drawRect(frame.rect().adjusted(1, 1, -2, -2));
}

}  // namespace pixtrate

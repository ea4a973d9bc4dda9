// SPDX-License-Identifier: MIT
#include "ui/link_label.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pixtrate {

LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void LinkLabel::SetText(const QString& text) {
  text_ = text;
  update();
}

QColor LinkLabel::TextColor() const {
  return hovered_ ? QColor(0, 0, 255) : QColor(0, 0, 0);
}

void LinkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.setPen(TextColor());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   text_);
}

void LinkLabel::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void LinkLabel::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  // Accepting the press keeps the matching release coming here.
  event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "ui/pane_splitter.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pixtrate {

PaneSplitter::PaneSplitter(QWidget* parent) : QWidget(parent) {
  // Only the band is not covered by a pane, so this shape shows over it.
  setCursor(Qt::SplitVCursor);
  setFocusPolicy(Qt::NoFocus);
}

void PaneSplitter::SetPanes(QWidget* first, QWidget* second) {
  first_ = first;
  second_ = second;
  for (QWidget* pane : {first, second}) {
    pane->setParent(this);
    pane->setCursor(Qt::ArrowCursor);  // not the band's shape
    pane->show();
  }
  Divide();
}

int PaneSplitter::Avail() const {
  return std::max(height() - kDividerHeight, 0);
}

int PaneSplitter::DividerTop() const { return first_height_; }

void PaneSplitter::Divide() {
  const int avail = Avail();
  // An infinite p (dragged to the bottom) gives 0.
  const int second = static_cast<int>(std::floor(avail / proportion_));
  Place(avail - std::clamp(second, 0, avail));
}

void PaneSplitter::Place(int first_height) {
  const int avail = Avail();
  first_height_ = std::clamp(first_height, 0, avail);
  const int w = width();
  if (first_) first_->setGeometry(0, 0, w, first_height_);
  if (second_) {
    second_->setGeometry(0, first_height_ + kDividerHeight, w,
                         avail - first_height_);
  }
  update();
}

void PaneSplitter::resizeEvent(QResizeEvent*) {
  Divide();
  emit Divided();
}

void PaneSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  qDrawShadePanel(&painter, 0, first_height_, width(), kDividerHeight,
                  palette(), /*sunken=*/false, 1,
                  &palette().brush(QPalette::Window));
}

void PaneSplitter::mousePressEvent(QMouseEvent* event) {
  const int y = event->position().toPoint().y();
  if (event->button() == Qt::LeftButton && y >= first_height_ &&
      y < first_height_ + kDividerHeight) {
    grab_offset_ = y - first_height_;
  }
}

void PaneSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (grab_offset_ < 0) return;
  const int avail = Avail();
  Place(event->position().toPoint().y() - grab_offset_);
  const int second = avail - first_height_;
  proportion_ = second > 0 ? static_cast<double>(avail) / second
                           : std::numeric_limits<double>::infinity();
  emit Divided();
}

void PaneSplitter::mouseReleaseEvent(QMouseEvent*) { grab_offset_ = -1; }

}  // namespace pixtrate

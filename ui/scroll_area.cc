// SPDX-License-Identifier: MIT
#include "ui/scroll_area.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/focus_mark.h"

namespace pixtrate {

ScrollArea::ScrollArea(QWidget* parent)
    : QScrollArea(parent), content_(new QWidget) {
  // A sunken border of two pixels on each side.
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Window);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setAutoFillBackground(true);
  content_->setBackgroundRole(QPalette::Window);
  setWidget(content_);  // also fills the content's background
  setFocusPolicy(Qt::StrongFocus);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setSingleStep(kScrollStep);
    connect(bar, &QScrollBar::valueChanged, this, &ScrollArea::Scrolled);
  }
}

void ScrollArea::SetContentWidth(int width) {
  content_->resize(std::max(width, 0), content_->height());
}

void ScrollArea::SetContentHeight(int height) {
  content_->resize(content_->width(), std::max(height, 0));
}

bool ScrollArea::event(QEvent* event) {
  const bool handled = QScrollArea::event(event);
  if (event->type() == QEvent::Paint) DrawFocusMark(*this);
  return handled;
}

void ScrollArea::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units; finer wheels add up until a notch is complete.
  wheel_remainder_ += event->angleDelta().y();
  const int notches = wheel_remainder_ / 120;
  wheel_remainder_ -= notches * 120;
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() - notches * kScrollStep);
  event->accept();
}

void ScrollArea::keyPressEvent(QKeyEvent* event) {
  // Arrows and pages are the base class's; Home and End go to the ends.
  QScrollBar* bar = verticalScrollBar();
  if (event->key() == Qt::Key_Home) {
    bar->setValue(bar->minimum());
  } else if (event->key() == Qt::Key_End) {
    bar->setValue(bar->maximum());
  } else {
    QScrollArea::keyPressEvent(event);
  }
}

}  // namespace pixtrate

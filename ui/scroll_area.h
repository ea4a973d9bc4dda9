// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_SCROLL_AREA_H_
#define PIXTRATE_UI_SCROLL_AREA_H_

#include <QScrollArea>

namespace pixtrate {

// A framed viewport onto a content area whose size the program sets. Bars
// show only while the content is larger than the viewport; arrows, arrow keys
// and each wheel notch scroll by kScrollStep pixels. Offsets stay where a new
// content size still allows them.
class ScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kScrollStep = 10;

  explicit ScrollArea(QWidget* parent = nullptr);

  QWidget* Content() const { return content_; }
  void SetContentWidth(int width);
  void SetContentHeight(int height);

 signals:
  void Scrolled();

 protected:
  // The frame's own paint, which marks the focus.
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* content_;
  int wheel_remainder_ = 0;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_SCROLL_AREA_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_PANE_SPLITTER_H_
#define PIXTRATE_UI_PANE_SPLITTER_H_

#include <QWidget>

namespace pixtrate {

// Two panes stacked, a raised divider band between them. The division keeps
// one proportion p: the second pane is floor(avail / p) high, the first gets
// the rest, avail being the height less the divider. Dragging the divider
// sets p; dragged to the bottom, p is infinite and the second pane stays
// empty at every later size.
class PaneSplitter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDividerHeight = 7;

  explicit PaneSplitter(QWidget* parent = nullptr);

  // Takes both panes as children and divides.
  void SetPanes(QWidget* first, QWidget* second);
  double Proportion() const { return proportion_; }
  // The top of the divider band.
  int DividerTop() const;

 signals:
  void Divided();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Avail() const;
  void Divide();
  void Place(int first_height);

  QWidget* first_ = nullptr;
  QWidget* second_ = nullptr;
  double proportion_ = 2.0;
  int first_height_ = 0;
  int grab_offset_ = -1;  // pointer's offset into the band while dragging
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_PANE_SPLITTER_H_

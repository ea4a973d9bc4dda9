// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_LINK_LABEL_H_
#define PIXTRATE_UI_LINK_LABEL_H_

#include <QString>
#include <QWidget>

namespace pixtrate {

// One line of text, black, turning pure blue with a hand pointer while the
// pointer is over it; never underlined. Reports Clicked() when the left
// button is released over it.
class LinkLabel : public QWidget {
  Q_OBJECT

 public:
  explicit LinkLabel(QWidget* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return text_; }
  // The colour the text is drawn in now.
  QColor TextColor() const;

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString text_;
  bool hovered_ = false;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_LINK_LABEL_H_

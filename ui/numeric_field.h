// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_NUMERIC_FIELD_H_
#define PIXTRATE_UI_NUMERIC_FIELD_H_

#include <QLineEdit>

namespace pixtrate {

// A one-line field that refuses typed characters other than 0-9. The program
// may still set any text (a zoom of "-10"), so a validator, which would also
// refuse typing next to such text, is not used. Edits by the user are
// reported through textEdited(); setText() reports nothing.
class NumericField : public QLineEdit {
  Q_OBJECT

 public:
  explicit NumericField(QWidget* parent = nullptr);

 signals:
  void FocusGained();
  void FocusLost();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_NUMERIC_FIELD_H_

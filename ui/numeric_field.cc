// SPDX-License-Identifier: MIT
#include "ui/numeric_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace pixtrate {

NumericField::NumericField(QWidget* parent) : QLineEdit(parent) {}

void NumericField::keyPressEvent(QKeyEvent* event) {
  // Shortcuts carry control characters or no text at all; only printable
  // characters are typed input.
  const QString text = event->text();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (!ctrl) {
    for (const QChar c : text) {
      if (c.isPrint() && (c < u'0' || c > u'9')) {
        QApplication::beep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void NumericField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit FocusGained();
}

void NumericField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit FocusLost();
}

}  // namespace pixtrate

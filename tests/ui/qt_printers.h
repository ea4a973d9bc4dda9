// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_TESTS_UI_QT_PRINTERS_H_
#define PIXTRATE_TESTS_UI_QT_PRINTERS_H_

// GoogleTest shows QStrings as text instead of a list of 2-byte objects.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

#endif  // PIXTRATE_TESTS_UI_QT_PRINTERS_H_

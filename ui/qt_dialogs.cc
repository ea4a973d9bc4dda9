// SPDX-License-Identifier: MIT
#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace pixtrate {

QString CaseInsensitiveFilter(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(u'(');
  if (open < 0) return filter;
  QString result = filter.left(open + 1);
  for (qsizetype i = open + 1; i < filter.size(); ++i) {
    const QChar c = filter[i];
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      result += u'[' + c.toLower() + c.toUpper() + u']';
    } else {
      result += c;
    }
  }
  return result;
}

QString QtDialogs::OpenFile(const QString& title, const QString& initial_path,
                            const QStringList& filters,
                            const QString& selected) {
  QStringList blind_filters;
  for (const QString& filter : filters) {
    blind_filters << CaseInsensitiveFilter(filter);
  }
  QString chosen_filter = CaseInsensitiveFilter(selected);
  // The bracketed patterns are unreadable; the descriptions say enough.
  return QFileDialog::getOpenFileName(
      parent_, title, initial_path, blind_filters.join(QStringLiteral(";;")),
      &chosen_filter, QFileDialog::HideNameFilterDetails);
}

QString QtDialogs::SaveFile(const QString& title, const QString& initial_path,
                            const QStringList& filters, QString* selected) {
  // The caller asks about replacing a file itself.
  return QFileDialog::getSaveFileName(
      parent_, title, initial_path, filters.join(QStringLiteral(";;")),
      selected, QFileDialog::DontConfirmOverwrite);
}

Dialogs::Answer QtDialogs::AskYesNoCancel(const QString& title,
                                          const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

void QtDialogs::ShowError(const QString& title, const QString& text) {
  QMessageBox::warning(parent_, title, text);
}

}  // namespace pixtrate

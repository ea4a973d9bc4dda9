#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace pixtrate {

QString QtDialogs::OpenFile(const QString& title, const QString& initial_path,
                            const QStringList& filters,
                            const QString& selected) {
  QString chosen_filter = selected;
  return QFileDialog::getOpenFileName(parent_, title, initial_path,
                                      filters.join(QStringLiteral(";;")),
                                      &chosen_filter);
}

QString QtDialogs::SaveFile(const QString& title, const QString& initial_path,
                            const QStringList& filters,
                            const QString& selected) {
  QString chosen_filter = selected;
  // The caller asks about replacing a file itself.
  return QFileDialog::getSaveFileName(
      parent_, title, initial_path, filters.join(QStringLiteral(";;")),
      &chosen_filter, QFileDialog::DontConfirmOverwrite);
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

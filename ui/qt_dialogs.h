// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_QT_DIALOGS_H_
#define PIXTRATE_UI_QT_DIALOGS_H_

#include <QString>

#include "ui/dialogs.h"

class QWidget;

namespace pixtrate {

// A Qt file-dialog filter whose patterns match letters of either case, so
// that PHOTO.JPG shows under "*.jpg" as it does on case-blind desktops:
// "Image Files (*.jpg)" becomes "Image Files (*.[jJ][pP][gG])".
QString CaseInsensitiveFilter(const QString& filter);

// The dialogs as Qt shows them, modal to `parent`.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the dialogs are modal to, once it exists.
  void SetParent(QWidget* parent) { parent_ = parent; }

  QString OpenFile(const QString& title, const QString& initial_path,
                   const QStringList& filters,
                   const QString& selected) override;
  QString SaveFile(const QString& title, const QString& initial_path,
                   const QStringList& filters, QString* selected) override;
  Answer AskYesNoCancel(const QString& title, const QString& text) override;
  void ShowError(const QString& title, const QString& text) override;

 private:
  QWidget* parent_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_QT_DIALOGS_H_

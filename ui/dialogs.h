// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_DIALOGS_H_
#define PIXTRATE_UI_DIALOGS_H_

#include <QString>
#include <QStringList>

namespace pixtrate {

// The modal dialogs the program asks the user through. The window's code
// never shows a dialog itself, so tests can answer these with a script.
class Dialogs {
 public:
  enum class Answer { kYes, kNo, kCancel };

  virtual ~Dialogs() = default;

  // Filters are in Qt's form, "Image Files (*.png *.bmp)"; `selected` is one
  // of them. The initial path presets both the folder and the file name.
  // Each returns the chosen path, or an empty string when cancelled.
  virtual QString OpenFile(const QString& title, const QString& initial_path,
                           const QStringList& filters,
                           const QString& selected) = 0;
  // Asks nothing about replacing a file and appends no extension. `selected`
  // comes in as the filter offered and goes out as the one the user left in
  // effect.
  virtual QString SaveFile(const QString& title, const QString& initial_path,
                           const QStringList& filters, QString* selected) = 0;
  // Yes, No and Cancel, Yes the default, no icon; closing the box without a
  // button is Cancel.
  virtual Answer AskYesNoCancel(const QString& title, const QString& text) = 0;
  virtual void ShowError(const QString& title, const QString& text) = 0;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_DIALOGS_H_

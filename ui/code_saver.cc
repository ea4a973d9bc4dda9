// SPDX-License-Identifier: MIT
#include "ui/code_saver.h"

#include <QFile>
#include <QFileInfo>

#include "core/file_replacer.h"
#include "ui/dialogs.h"

namespace pixtrate {
namespace {

const QString kDialogTitle = QStringLiteral("save code to file");
const QString kAllFiles = QStringLiteral("All Files (*)");

}  // namespace

void CodeSaver::ChoosePath() {
  for (;;) {
    last_save_path_ = dialogs_.SaveFile(kDialogTitle, last_save_path_,
                                        {kAllFiles}, kAllFiles);
    // A folder is no file to replace; the write below then fails and says so.
    const QFileInfo info(last_save_path_);
    if (last_save_path_.isEmpty() || !info.exists() || info.isDir()) return;
    const Dialogs::Answer answer = dialogs_.AskYesNoCancel(
        QStringLiteral("Overwrite?"),
        QStringLiteral("Do you really want to overwrite this file?\n") +
            last_save_path_);
    if (answer == Dialogs::Answer::kYes) return;
    if (answer == Dialogs::Answer::kCancel) {
      last_save_path_.clear();
      return;
    }
  }
}

void CodeSaver::Save(std::string text) {
  ChoosePath();
  if (last_save_path_.isEmpty()) return;
  const std::string reason = Write(text);
  if (!reason.empty()) {
    dialogs_.ShowError(
        kDialogTitle,
        QStringLiteral("The code could not be saved to\n%1\n\nReason: %2.")
            .arg(last_save_path_, QString::fromLocal8Bit(reason)));
  }
}

std::string CodeSaver::Write(const std::string& text) const {
  FileReplacer file;
  if (file.Open(QFile::encodeName(last_save_path_).toStdString()) &&
      file.Write(text) && file.Write("\r\n") && file.Commit()) {
    return std::string();
  }
  return file.error();  // the temporary file goes with the replacer
}

}  // namespace pixtrate

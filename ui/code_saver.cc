// SPDX-License-Identifier: MIT
#include "ui/code_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/fields/file_replacer.h"
#include "ui/dialogs.h"

namespace pixtrate {
namespace {

const QString kDialogTitle = QStringLiteral("save code to file");
// Headers first: the code is C. "All Files" takes a name exactly as typed.
const QString kHeaderFiles = QStringLiteral("C header (*.h)");
const QString kAllFiles = QStringLiteral("All Files (*)");

// A name typed without a suffix while the header filter is in effect gets
// ".h", as the filter promises; a folder is left for the write to refuse.
QString WithHeaderSuffix(const QString& path, const QString& filter) {
  const QFileInfo info(path);
  if (path.isEmpty() || filter != kHeaderFiles || info.isDir() ||
      info.fileName().contains(u'.')) {
    return path;
  }
  return path + QStringLiteral(".h");
}

}  // namespace

void CodeSaver::SuggestNameFor(const QString& picture_path) {
  const QString base = QFileInfo(picture_path).completeBaseName();
  suggested_name_ = base.isEmpty() ? QString() : base + QStringLiteral(".h");
  new_picture_ = true;
}

QString CodeSaver::DialogStart() {
  if (!new_picture_) return last_save_path_;
  new_picture_ = false;
  if (last_save_path_.isEmpty()) return suggested_name_;
  // A folder with a trailing separator opens the dialog there, name empty.
  return QFileInfo(last_save_path_).absoluteDir().filePath(suggested_name_) +
         (suggested_name_.isEmpty() ? QStringLiteral("/") : QString());
}

void CodeSaver::ChoosePath() {
  QString start = DialogStart();
  for (;;) {
    QString filter = kHeaderFiles;
    last_save_path_ =
        WithHeaderSuffix(dialogs_.SaveFile(kDialogTitle, start,
                                           {kHeaderFiles, kAllFiles}, &filter),
                         filter);
    start = last_save_path_;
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

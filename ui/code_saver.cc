#include "ui/code_saver.h"

#include <QFileInfo>
#include <QSaveFile>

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

void CodeSaver::Save(std::string_view text) {
  ChoosePath();
  if (last_save_path_.isEmpty()) return;
  QString reason;
  if (!Write(text, &reason)) {
    dialogs_.ShowError(kDialogTitle,
                       QStringLiteral("The code could not be saved to\n") +
                           last_save_path_ + QStringLiteral("\n\n") + reason);
  }
}

bool CodeSaver::Write(std::string_view text, QString* reason) const {
  const QFileInfo info(last_save_path_);
  // Replacing a file by renaming needs only the folder's permission, so a
  // write-protected file has to be refused here. The owner's write bit
  // counts too, for users such as root whom access checks never refuse.
  if (info.exists() &&
      (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))) {
    *reason = QStringLiteral("The file is write-protected.");
    return false;
  }
  QSaveFile file(last_save_path_);
  if (!file.open(QIODevice::WriteOnly)) {
    *reason = file.errorString();
    return false;
  }
  const qint64 size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size || file.write("\r\n", 2) != 2) {
    *reason = file.errorString();
    file.cancelWriting();
    return false;
  }
  // commit() flushes everything and only then renames over the old file;
  // on failure it removes the temporary file and leaves the old one.
  if (!file.commit()) {
    *reason = file.errorString();
    return false;
  }
  return true;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_CODE_SAVER_H_
#define PIXTRATE_UI_CODE_SAVER_H_

#include <QString>
#include <string>

namespace pixtrate {

class Dialogs;

// Saves the code text to a file the user picks: the text byte for byte and
// one more CR LF. An existing file is replaced only after the user agrees,
// and only once the new content is completely written: the text goes to a
// temporary file beside it that then takes its place, so a full disk or a
// broken write leaves the old file as it was. Failures are reported with
// the system's reason.
class CodeSaver {
 public:
  explicit CodeSaver(Dialogs& dialogs) : dialogs_(dialogs) {}

  // Takes its own copy of the text: the dialogs run event loops of their
  // own, and nothing that happens there may change what is written.
  void Save(std::string text);

  // The last path chosen; empty after a cancelled dialog or question.
  const QString& LastSavePath() const { return last_save_path_; }

  // A new picture came from `picture_path` (empty: from the clipboard): the
  // next dialog suggests a header named after it ("logo.png" -> "logo.h"),
  // in the folder of the last save.
  void SuggestNameFor(const QString& picture_path);

 private:
  // Asks until the user has a path that may be written, or gives up.
  void ChoosePath();
  // The system's reason on failure, empty on success.
  std::string Write(const std::string& text) const;

  // Where the next dialog starts: the last save path, or the name
  // suggested for a new picture.
  QString DialogStart();

  Dialogs& dialogs_;
  QString last_save_path_;
  QString suggested_name_;
  bool new_picture_ = false;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_CODE_SAVER_H_

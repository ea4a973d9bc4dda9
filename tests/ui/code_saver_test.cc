// SPDX-License-Identifier: MIT
// Saving the code: the dialog, the overwrite question, the bytes written and
// what a failed write leaves behind. Run: ctest -L ui
#include "ui/code_saver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

#include "tests/support/write_limits.h"
#include "tests/ui/qt_printers.h"
#include "ui/dialogs.h"

namespace pixtrate {
namespace {

using testing::FileSizeLimit;
using testing::SmallFileSystem;

// "All Files" takes a name as typed; the header filter adds ".h".
const QString kAllFiles = QStringLiteral("All Files (*)");

// Answers the dialogs from a script; any dialog the script does not expect
// at that point fails the test.
class ScriptedDialogs : public Dialogs {
 public:
  struct Step {
    enum Kind { kSave, kAsk, kError };
    Step(Kind kind, QString path, QString chosen = {},
         Answer answer = Answer::kYes, QString filter = {})
        : kind(kind),
          path(path),
          chosen(chosen),
          answer(answer),
          filter(filter) {}
    Kind kind;
    QString path;    // kSave: the preset wanted; else the path shown
    QString chosen;  // kSave: the path the user picks
    Answer answer;   // kAsk: the button the user presses
    QString filter;  // kSave: the filter the user picks, if not the offered
  };

  ~ScriptedDialogs() override {
    EXPECT_TRUE(script.empty()) << script.size() << " dialogs never came";
  }

  QString OpenFile(const QString&, const QString&, const QStringList&,
                   const QString&) override {
    ADD_FAILURE() << "unexpected open dialog";
    return QString();
  }
  QString SaveFile(const QString& title, const QString& initial_path,
                   const QStringList& filters, QString* selected) override {
    const Step step = Next(Step::kSave, "save dialog");
    EXPECT_EQ(title, "save code to file");
    EXPECT_EQ(filters, (QStringList{"C header (*.h)", "All Files (*)"}));
    EXPECT_EQ(*selected, "C header (*.h)");
    EXPECT_EQ(initial_path, step.path);
    if (!step.filter.isEmpty()) *selected = step.filter;
    return step.chosen;
  }
  Answer AskYesNoCancel(const QString& title, const QString& text) override {
    const Step step = Next(Step::kAsk, "overwrite question");
    EXPECT_EQ(title, "Overwrite?");
    EXPECT_EQ(text, "Do you really want to overwrite this file?\n" + step.path);
    return step.answer;
  }
  void ShowError(const QString&, const QString& text) override {
    const Step step = Next(Step::kError, "error message");
    EXPECT_TRUE(text.contains(step.path)) << text.toStdString();
    error_text = text;
  }

  std::deque<Step> script;
  QString error_text;

 private:
  Step Next(Step::Kind kind, const char* what) {
    if (script.empty() || script.front().kind != kind) {
      ADD_FAILURE() << "unexpected " << what;
      return Step{kind, {}, {}, Answer::kCancel};
    }
    Step step = script.front();
    script.pop_front();
    return step;
  }
};

class CodeSaverTest : public ::testing::Test {
 protected:
  QString PathOf(const char* name) const { return dir_.filePath(name); }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("<none>");
  }
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  CodeSaver saver_{dialogs_};
  using Step = ScriptedDialogs::Step;
  using Answer = Dialogs::Answer;
};

TEST_F(CodeSaverTest, NewFileGetsTheTextAndOneMoreLineBreak) {
  const QString path = PathOf("code.h");
  dialogs_.script = {{Step::kSave, "", path}};
  saver_.Save("a\r\n};\r\n");
  EXPECT_EQ(Read(path), QByteArray("a\r\n};\r\n\r\n"));
  EXPECT_EQ(saver_.LastSavePath(), path);
  EXPECT_EQ(Entries(), QStringList{"code.h"});

  // An empty text gives exactly CR LF; the second save presets the path and
  // asks before replacing.
  dialogs_.script = {{Step::kSave, path, path}, {Step::kAsk, path}};
  saver_.Save("");
  EXPECT_EQ(Read(path), QByteArray("\r\n"));
}

TEST_F(CodeSaverTest, OverwriteAnswers) {
  const QString old_path = PathOf("old.txt");
  const QString other = PathOf("other");
  Put(old_path, QByteArray(100, 'x'));
  const QFile::Permissions mode =
      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(old_path, mode));

  // Yes replaces the whole longer file.
  dialogs_.script = {{Step::kSave, "", old_path}, {Step::kAsk, old_path}};
  saver_.Save("new");
  EXPECT_EQ(Read(old_path), QByteArray("new\r\n"));
  // The file that takes the old one's place keeps its mode (owner, group,
  // others; Qt adds the current user's view as 0x0700).
  EXPECT_EQ(QFile::permissions(old_path) & 0x7077, mode);

  // No shows the dialog again, on the same path.
  dialogs_.script = {{Step::kSave, old_path, old_path},
                     {Step::kAsk, old_path, {}, Answer::kNo},
                     {Step::kSave, old_path, other, Answer::kYes, kAllFiles}};
  saver_.Save("two");
  EXPECT_EQ(Read(old_path), QByteArray("new\r\n"));
  EXPECT_EQ(Read(other), QByteArray("two\r\n"));

  // Cancel writes nothing and forgets the path.
  dialogs_.script = {{Step::kSave, other, old_path},
                     {Step::kAsk, old_path, {}, Answer::kCancel}};
  saver_.Save("three");
  EXPECT_EQ(Read(old_path), QByteArray("new\r\n"));
  EXPECT_EQ(saver_.LastSavePath(), "");

  // A cancelled dialog writes nothing either.
  dialogs_.script = {{Step::kSave, "", ""}};
  saver_.Save("four");
  EXPECT_EQ(saver_.LastSavePath(), "");
  EXPECT_EQ(Entries(), (QStringList{"old.txt", "other"}));
}

// Under "C header (*.h)", the filter in effect when the dialog opens, a name
// typed without a suffix gets ".h" before anything is asked or written;
// other names, and any name under "All Files", stay as typed.
TEST_F(CodeSaverTest, ANameWithoutASuffixGetsDotHUnderTheHeaderFilter) {
  struct {
    const char* typed;
    QString filter;  // empty: the one offered
    const char* written;
  } const cases[] = {
      {"logo", {}, "logo.h"},
      {"logo.h", {}, "logo.h"},
      {"sprites.inc", {}, "sprites.inc"},
      {"v1.2-logo", {}, "v1.2-logo"},
      {"plain", kAllFiles, "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString written = PathOf(c.written);
    dialogs_.script = {{Step::kSave, saver_.LastSavePath(), PathOf(c.typed),
                        Answer::kYes, c.filter}};
    saver_.Save("t");
    EXPECT_EQ(Read(written), QByteArray("t\r\n"));
    EXPECT_EQ(saver_.LastSavePath(), written);
    ASSERT_TRUE(QFile::remove(written));
  }
  // "logo" again once logo.h exists: the question names logo.h.
  Put(PathOf("logo.h"), "old");
  dialogs_.script = {{Step::kSave, saver_.LastSavePath(), PathOf("logo")},
                     {Step::kAsk, PathOf("logo.h"), {}, Answer::kYes}};
  saver_.Save("new");
  EXPECT_EQ(Read(PathOf("logo.h")), QByteArray("new\r\n"));
  EXPECT_EQ(Entries(), QStringList{"logo.h"});
}

// A new picture's name is suggested once: in the folder of the last save if
// there was one, its name "picture.h"; after that the last save is preset
// again. A picture from the clipboard has no name to suggest.
TEST_F(CodeSaverTest, TheDialogSuggestsAHeaderNamedAfterANewPicture) {
  saver_.SuggestNameFor("/pictures/logo.big.png");
  dialogs_.script = {{Step::kSave, "logo.big.h", PathOf("logo.big.h")}};
  saver_.Save("a");
  dialogs_.script = {{Step::kSave, PathOf("logo.big.h"), QString()}};
  saver_.Save("b");
  EXPECT_EQ(Read(PathOf("logo.big.h")), QByteArray("a\r\n"));

  dialogs_.script = {{Step::kSave, "", PathOf("first.h")}};
  saver_.Save("c");
  saver_.SuggestNameFor("/elsewhere/icon.tga");
  dialogs_.script = {{Step::kSave, PathOf("icon.h"), QString()}};
  saver_.Save("d");
  saver_.SuggestNameFor(QString());
  dialogs_.script = {{Step::kSave, "", QString()}};
  saver_.Save("e");

  dialogs_.script = {{Step::kSave, "", PathOf("second.h")}};
  saver_.Save("f");
  saver_.SuggestNameFor(QString());
  dialogs_.script = {{Step::kSave, dir_.path() + "/", QString()}};
  saver_.Save("g");
}

TEST_F(CodeSaverTest, EmptyExistingFileIsAskedAbout) {
  const QString path = PathOf("empty");
  Put(path, QByteArray());
  dialogs_.script = {{Step::kSave, "", path, Answer::kYes, kAllFiles},
                     {Step::kAsk, path}};
  saver_.Save("x");
  EXPECT_EQ(Read(path), QByteArray("x\r\n"));
}

TEST_F(CodeSaverTest, WriteProtectedFileIsNotReplacedAndTheUserIsTold) {
  const QString path = PathOf("locked.h");
  Put(path, "keep me");
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
  dialogs_.script = {
      {Step::kSave, "", path}, {Step::kAsk, path}, {Step::kError, path}};
  saver_.Save("new text");
  EXPECT_TRUE(dialogs_.error_text.contains("Reason: Permission denied."))
      << dialogs_.error_text.toStdString();
  EXPECT_EQ(Read(path), QByteArray("keep me"));
  EXPECT_EQ(saver_.LastSavePath(), path);
  EXPECT_EQ(Entries(), QStringList{"locked.h"});
}

TEST_F(CodeSaverTest, FolderIsNoFileToAskAboutAndFailsToSave) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  const QString path = PathOf("sub");
  dialogs_.script = {{Step::kSave, "", path}, {Step::kError, path}};
  saver_.Save("x");
  EXPECT_TRUE(dialogs_.error_text.contains("Reason: Is a directory."))
      << dialogs_.error_text.toStdString();
  EXPECT_TRUE(QFileInfo(path).isDir());
}

// Writes that fail partway, under real limits. Each case starts from an old
// file, answers Yes to the question, and wants the old file back byte for
// byte, no temporary file beside it, and a message naming the file and the
// system's reason.
class CodeSaverFailureTest : public CodeSaverTest {
 protected:
  void SaveOver(const QString& path, const std::string& text) {
    dialogs_.script = {{Step::kSave, saver_.LastSavePath(), path},
                       {Step::kAsk, path},
                       {Step::kError, path}};
    saver_.Save(text);
    EXPECT_TRUE(dialogs_.script.empty());
    EXPECT_EQ(saver_.LastSavePath(), path);
  }
  static QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
};

TEST_F(CodeSaverFailureTest, AFileSizeLimitKeepsTheOldFile) {
  // A short text that passes the limit only with its last bytes, and a 3 MB
  // text as a 2000 x 2000 picture gives.
  for (const size_t size : {size_t{3095}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const QString path = PathOf("code.h");
    const QByteArray old_bytes(3000, 'o');
    Put(path, old_bytes);
    {
      FileSizeLimit limit(3096);  // the text fits, its CR LF not
      ASSERT_TRUE(limit.ok());
      SaveOver(path, std::string(size, 'n'));
    }
    EXPECT_EQ(Read(path), old_bytes);
    EXPECT_EQ(Entries(), QStringList{"code.h"});
    EXPECT_TRUE(dialogs_.error_text.contains("Reason: File too large."))
        << dialogs_.error_text.toStdString();
  }
}

TEST_F(CodeSaverFailureTest, AFullOrReadOnlyFileSystemKeepsTheOldFile) {
  SmallFileSystem disk(64 << 10);
  if (!disk.ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const QString folder = QString::fromStdString(disk.path().string());
  const QString path = folder + "/code.h";
  const QByteArray old_bytes = "the old code\r\n";
  Put(path, old_bytes);
  // Fill the disk up, as the start-up code then meets it.
  const QString filler_path = folder + "/filler";
  {
    QFile filler(filler_path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
  }
  SaveOver(path, std::string(3095, 'n'));
  EXPECT_EQ(Read(path), old_bytes);
  EXPECT_EQ(EntriesIn(folder), (QStringList{"code.h", "filler"}));
  EXPECT_TRUE(dialogs_.error_text.contains("Reason: No space left on device."))
      << dialogs_.error_text.toStdString();

  // One page free: a 7.8 KB text gets 4 KB in and no more.
  {
    QFile filler(filler_path);
    ASSERT_TRUE(filler.resize(filler.size() - 4096));
  }
  SaveOver(path, std::string(7800, 'n'));
  EXPECT_EQ(Read(path), old_bytes);
  EXPECT_EQ(EntriesIn(folder), (QStringList{"code.h", "filler"}));
  EXPECT_TRUE(dialogs_.error_text.contains("No space left on device"));

  ASSERT_TRUE(disk.MakeReadOnly());
  SaveOver(path, "new");
  EXPECT_EQ(Read(path), old_bytes);
  EXPECT_TRUE(dialogs_.error_text.contains("Reason: Read-only file system."))
      << dialogs_.error_text.toStdString();
}

}  // namespace
}  // namespace pixtrate

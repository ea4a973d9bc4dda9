// SPDX-License-Identifier: MIT
// What the controller tests share: dialogs answered from scripts, a
// recording URL opener, picture files written for the tests, and the
// fixture that starts a controller with a short resize delay.
#ifndef PIXTRATE_TESTS_UI_CONTROLLER_FIXTURE_H_
#define PIXTRATE_TESTS_UI_CONTROLLER_FIXTURE_H_

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/app_controller.h"
#include "ui/dialogs.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/numeric_field.h"
#include "ui/options_panel.h"
#include "ui/scroll_area.h"
#include "ui/url_opener.h"

namespace pixtrate {

using namespace std::chrono_literals;

// Answers the dialogs from scripts and records error messages; any dialog
// that the test did not announce fails it. Before it answers, each dialog
// runs `while_open`: there a test does what happens while a real modal
// dialog waits for the user, whose event loop runs and lets timers fire.
class ScriptedDialogs : public Dialogs {
 public:
  ~ScriptedDialogs() override {
    EXPECT_TRUE(open_answers.empty()) << "open dialogs never shown";
    EXPECT_TRUE(save_answers.empty()) << "save dialogs never shown";
    EXPECT_TRUE(question_answers.empty()) << "questions never asked";
  }
  QString OpenFile(const QString& title, const QString& initial_path,
                   const QStringList& filters,
                   const QString& selected) override {
    if (open_answers.empty()) {
      ADD_FAILURE() << "unexpected open dialog";
      return {};
    }
    EXPECT_EQ(title, "load image file");
    EXPECT_EQ(filters,
              (QStringList{"All Files (*)",
                           "Image Files (*.bmp *.ico *.j2k *.j2c *.jp2 "
                           "*.jpg *.jpeg *.png *.tiff *.tif *.gif *.webp "
                           "*.tga)"}));
    EXPECT_EQ(selected, filters.value(1));
    open_presets.push_back(initial_path);
    WhileOpen();
    const QString answer = open_answers.front();
    open_answers.pop_front();
    return answer;
  }
  QString SaveFile(const QString& title, const QString& initial_path,
                   const QStringList&, QString*) override {
    if (save_answers.empty()) {
      ADD_FAILURE() << "unexpected save dialog";
      return {};
    }
    EXPECT_EQ(title, "save code to file");
    save_presets.push_back(initial_path);
    WhileOpen();
    const QString answer = save_answers.front();
    save_answers.pop_front();
    return answer;
  }
  Answer AskYesNoCancel(const QString&, const QString& text) override {
    if (question_answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return Answer::kCancel;
    }
    WhileOpen();
    const Answer answer = question_answers.front();
    question_answers.pop_front();
    return answer;
  }
  void ShowError(const QString& title, const QString& text) override {
    if (!errors_expected)
      ADD_FAILURE() << "unexpected error: " << text.toStdString();
    WhileOpen();
    error_titles.push_back(title);
    errors.push_back(text);
  }

  std::deque<QString> open_answers;
  std::vector<QString> open_presets;
  std::deque<QString> save_answers;
  std::vector<QString> save_presets;
  std::deque<Answer> question_answers;
  bool errors_expected = false;
  std::vector<QString> error_titles;
  std::vector<QString> errors;
  std::function<void()> while_open;

 private:
  void WhileOpen() {
    if (while_open) while_open();
  }
};

// Runs an event loop of its own for `time`, as a modal dialog does while the
// user looks at it: timers fire and posted events arrive meanwhile.
inline void RunEventLoopFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

inline QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

class RecordingUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<QUrl> opened;
};

// A top-down 24-bit TGA file of the given size, every pixel `bgr`.
inline QString WriteTga(const QTemporaryDir& dir, const char* name, int w,
                        int h, std::array<uint8_t, 3> bgr) {
  QByteArray bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(w & 0xFF);
  bytes[13] = static_cast<char>(w >> 8);
  bytes[14] = static_cast<char>(h & 0xFF);
  bytes[15] = static_cast<char>(h >> 8);
  bytes[16] = 24;
  bytes[17] = 0x20;
  for (int i = 0; i < w * h; ++i) {
    bytes.append(reinterpret_cast<const char*>(bgr.data()), 3);
  }
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// A top-down 32-bit TGA file of 13 x 10 pixels: a grey ramp from black on
// the left to 240 on the right, opaque in the upper five rows and mostly
// transparent in the lower five, so that every output option changes its
// code.
inline QString WriteRamp(const QTemporaryDir& dir) {
  constexpr int kWidth = 13;
  constexpr int kHeight = 10;
  QByteArray bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = kWidth;
  bytes[14] = kHeight;
  bytes[16] = 32;
  bytes[17] = 0x28;  // top-down, 8 alpha bits
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const char grey = static_cast<char>(20 * x);
      bytes.append(grey).append(grey).append(grey);
      bytes.append(static_cast<char>(y < 5 ? 255 : 96));
    }
  }
  const QString path = dir.filePath("ramp.tga");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

inline std::string Header(const std::string& code) {
  const size_t start = code.find("\r\n") + 2;
  return code.substr(start, code.find("\r\n", start) - start);
}

// What the screen shows of a control: the pixels painted into its window,
// not a fresh rendering such as QWidget::grab() makes.
inline QImage OnScreen(QWidget* control) {
  QWidget* window = control->window();
  const QPoint at = control->mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), control->width(),
                   control->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Picks the item with `text` in a list by keyboard, as a user does.
inline void Choose(QComboBox* combo, const QString& text) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) {
    QTest::keyClick(combo, Qt::Key_Down);
  }
  ASSERT_EQ(combo->currentText(), text);
}

class AppControllerTest : public testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kDelay = 20ms;

  explicit AppControllerTest(
      std::chrono::milliseconds delay = kDelay,
      std::chrono::milliseconds event_interval = AppController::kEventInterval)
      : controller_(dialogs_, urls_, delay, event_interval) {
    controller_.Start();
  }

  MainWindow& window() { return controller_.window(); }
  std::string Text(ControlId id) { return window().ControlText(id); }

  // Replaces a field's text by typing, as the user would.
  void Type(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  void WaitForResize() {
    ASSERT_TRUE(controller_.ResizePending())
        << "typing did not start the timer";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller_.ResizePending(); }, 10000));
  }
  // Types a new width and presses `button` before the timer fires. The
  // dialogs that the press brings up stay open for ten periods of the timer,
  // and meanwhile nothing of the size change may happen; afterwards the
  // timer is still running and applies it.
  void PressWhileASizeChangeWaits(QPushButton* button, const char* width) {
    const std::string code = window().CodeText();
    const int old_width = controller_.images().GetImageWidth(WorkingImage);
    int dialogs_shown = 0;
    dialogs_.while_open = [&] {
      ++dialogs_shown;
      RunEventLoopFor(10 * kDelay);
      EXPECT_TRUE(controller_.ResizePending());
      EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), old_width);
      EXPECT_TRUE(window().CodeText() == code)
          << "the code changed under the dialog: "
          << Header(window().CodeText());
    };
    Type(window().width_field(), width);
    QTest::mouseClick(button, Qt::LeftButton);
    dialogs_.while_open = nullptr;
    EXPECT_GT(dialogs_shown, 0);
    EXPECT_TRUE(window().CodeText() == code)
        << "the code changed before the next expiry: "
        << Header(window().CodeText());
    WaitForResize();
    EXPECT_EQ(Text(ControlId::kWidthField), width);
    EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage),
              std::stoi(width));
  }
  QSize PreviewSize() { return window().preview_view()->size(); }
  OptionsPanel& Panel() { return *window().options_panel(); }
  QSize ContentSize() { return window().preview_area()->Content()->size(); }

  ScriptedDialogs dialogs_;
  RecordingUrlOpener urls_;
  AppController controller_;
  QTemporaryDir dir_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_TESTS_UI_CONTROLLER_FIXTURE_H_

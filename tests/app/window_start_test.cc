// SPDX-License-Identifier: MIT
// How `pixtrate IMAGE` starts: the picture named on the command line loads
// as "load image ..." would, after the start-up picture is up; one that
// cannot be read leaves that picture and says why. Also the built-in icon.
// Run: ctest -L ui -R WindowStart
#include "app/window_start.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/window_icon.h"
#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "ui/app_controller.h"
#include "ui/code_view.h"
#include "ui/dialogs.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/numeric_field.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

// Records error messages; any other dialog fails the test, since a start-up
// load must not ask anything.
class RecordingDialogs : public Dialogs {
 public:
  QString OpenFile(const QString&, const QString&, const QStringList&,
                   const QString&) override {
    ADD_FAILURE() << "unexpected open dialog";
    return {};
  }
  QString SaveFile(const QString&, const QString&, const QStringList&,
                   QString*) override {
    ADD_FAILURE() << "unexpected save dialog";
    return {};
  }
  Answer AskYesNoCancel(const QString&, const QString& text) override {
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    return Answer::kCancel;
  }
  void ShowError(const QString& title, const QString& text) override {
    titles.push_back(title);
    errors.push_back(text);
  }

  std::vector<QString> titles;
  std::vector<QString> errors;
};

class NoUrls : public UrlOpener {
 public:
  bool OpenUrl(const QUrl&) override { return false; }
};

class WindowStartTest : public testing::Test {
 protected:
  std::string Text(ControlId id) {
    return controller_.window().ControlText(id);
  }
  const std::string& Code() { return controller_.window().CodeText(); }
  QSize PreviewSize() { return controller_.window().preview_view()->size(); }

  static std::string StartUpCode() {
    ImageTable table;
    table.CreateBlankImage(SourceImage, 122, 32);
    return GenerateImageCode(table, SourceImage);
  }

  // Lets the event loop run the queued start-up load.
  void SettleEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  RecordingDialogs dialogs_;
  NoUrls urls_;
  AppController controller_{dialogs_, urls_};
  QTemporaryDir dir_;
};

TEST_F(WindowStartTest, APngOnTheCommandLineLoadsAfterTheStartUpPicture) {
  // A 20 x 10 picture, left half black and right half white.
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
  }
  const QString path = dir_.filePath("half black.png");
  ASSERT_TRUE(picture.save(path, "PNG"));

  StartWindow(controller_, QFile::encodeName(path).toStdString());
  // Nothing has run yet: the window shows the start-up picture.
  EXPECT_EQ(Text(ControlId::kWidthField), "122");
  EXPECT_EQ(Code(), StartUpCode());

  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Text(ControlId::kWidthField) != "122"; }, 5000))
      << "the picture was not loaded";
  EXPECT_EQ(Text(ControlId::kWidthField), "20");
  EXPECT_EQ(Text(ControlId::kHeightField), "10");
  EXPECT_EQ(PreviewSize(), QSize(20, 10));
  // Each row: ten dark pixels, then ten light ones, so the bytes begin
  // 0xFF (pixels 0-7), 0x03 (8, 9 dark; 10-15 light), 0xF0 (16-19 light;
  // 20-23, the next row, dark).
  EXPECT_NE(Code().find(" 0x14, 0x00, 0x0A, 0x00,\r\n 0xFF, 0x03, 0xF0,"),
            std::string::npos)
      << Code();
  EXPECT_TRUE(dialogs_.errors.empty());
  // The next open dialog starts at the file, as after a pick in it.
  EXPECT_EQ(controller_.LastLoadPath(), path);
}

TEST_F(WindowStartTest, AnUnreadableFileKeepsTheStartUpPictureAndSaysWhy) {
  const QString junk = dir_.filePath("junk.png");
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture at all");
  file.close();
  struct {
    const char* name;
    QString path;
    const char* reason;
  } const cases[] = {
      {"missing", dir_.filePath("missing.png"), "No such file or directory"},
      {"not a picture", junk, "not a recognised image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialogs dialogs;
    AppController controller(dialogs, urls_);
    StartWindow(controller, QFile::encodeName(c.path).toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.empty(); }, 5000))
        << "no message";
    SettleEvents();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.titles[0], "load image file");
    EXPECT_TRUE(dialogs.errors[0].contains(c.path))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(c.reason))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(controller.window().ControlText(ControlId::kWidthField), "122");
    EXPECT_EQ(controller.window().ControlText(ControlId::kHeightField), "32");
    EXPECT_EQ(controller.window().CodeText(), StartUpCode());
    EXPECT_EQ(controller.window().preview_view()->size(), QSize(122, 32));
    EXPECT_EQ(controller.images().GetImageWidth(SourceImage), 122);
  }
}

TEST_F(WindowStartTest, WithoutAnImageItStartsAsBefore) {
  StartWindow(controller_, std::nullopt);
  SettleEvents();
  EXPECT_EQ(Text(ControlId::kWidthField), "122");
  EXPECT_EQ(Code(), StartUpCode());
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Ctrl+Q, from a field or from the code, ends the program as the window's
// close button does: the event loop returns 0. A request that does not end
// the loop lets the guard end it with 1.
TEST_F(WindowStartTest, CtrlQAndTheCloseButtonEndTheLoopWithZero) {
  struct {
    const char* name;
    std::function<void(MainWindow&)> close;
  } const cases[] = {
      {"Ctrl+Q in the width field",
       [](MainWindow& w) {
         QTest::keyClick(w.width_field(), Qt::Key_Q, Qt::ControlModifier);
       }},
      {"Ctrl+Q in the code view",
       [](MainWindow& w) {
         QTest::keyClick(w.code_view(), Qt::Key_Q, Qt::ControlModifier);
       }},
      {"the close button", [](MainWindow& w) { w.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialogs dialogs;
    AppController controller(dialogs, urls_);
    StartWindow(controller, std::nullopt);
    MainWindow& window = controller.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTimer::singleShot(0, &window, [&] { c.close(window); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout,
                     [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

TEST(WindowIconTest, HasEverySizeFrom16To256) {
  const QIcon icon = PixtrateIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
  }
  // Drawn, not blank: the 32-pixel icon has opaque and differently
  // coloured pixels.
  const QImage image = icon.pixmap(32, 32).toImage();
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
  EXPECT_NE(image.pixel(8, 8), image.pixel(24, 24));
}

}  // namespace
}  // namespace pixtrate

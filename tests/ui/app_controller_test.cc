// The controller end to end: start-up, size changes through the debounce
// timer, loads (dialog, drop, failures), zoom, the link and the close request.
// Run: ctest -L ui -R AppController
#include "ui/app_controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <string>
#include <vector>

#include "core/image_code.h"
#include "ui/code_view.h"
#include "ui/credit.h"
#include "ui/dialogs.h"
#include "ui/image_view.h"
#include "ui/numeric_field.h"
#include "ui/scroll_area.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

using namespace std::chrono_literals;

// Answers the open dialog from a script and records error messages; any
// dialog that the test did not announce fails it.
class ScriptedDialogs : public Dialogs {
 public:
  ~ScriptedDialogs() override {
    EXPECT_TRUE(open_answers.empty()) << "open dialogs never shown";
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
                           "Image Files (*.tga *.tiff *.tif *.png *.bmp "
                           "*.jpg *.jpeg)"}));
    EXPECT_EQ(selected, filters.value(1));
    open_presets.push_back(initial_path);
    const QString answer = open_answers.front();
    open_answers.pop_front();
    return answer;
  }
  QString SaveFile(const QString&, const QString&, const QStringList&,
                   const QString&) override {
    ADD_FAILURE() << "unexpected save dialog";
    return {};
  }
  Answer AskYesNoCancel(const QString&, const QString& text) override {
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    return Answer::kCancel;
  }
  void ShowError(const QString& title, const QString& text) override {
    if (!errors_expected) ADD_FAILURE() << "unexpected error: " << text.toStdString();
    EXPECT_EQ(title, "load image file");
    errors.push_back(text);
  }

  std::deque<QString> open_answers;
  std::vector<QString> open_presets;
  bool errors_expected = false;
  std::vector<QString> errors;
};

class RecordingUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<QUrl> opened;
};

// A top-down 24-bit TGA file of the given size, every pixel `bgr`.
QString WriteTga(const QTemporaryDir& dir, const char* name, int w, int h,
                 std::array<uint8_t, 3> bgr) {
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

std::string Header(const std::string& code) {
  const size_t start = code.find("\r\n") + 2;
  return code.substr(start, code.find("\r\n", start) - start);
}

class AppControllerTest : public testing::Test {
 protected:
  explicit AppControllerTest(std::chrono::milliseconds delay = 20ms)
      : controller_(dialogs_, urls_, delay) {
    controller_.Start();
  }

  MainWindow& window() { return controller_.window(); }
  std::string Text(ControlId id) { return window().ControlText(id); }

  // Replaces a field's text by typing, as the user would.
  void Type(NumericField* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  void WaitForResize() {
    ASSERT_TRUE(controller_.ResizePending()) << "typing did not start the timer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller_.ResizePending(); }, 10000));
  }
  QSize PreviewSize() { return window().preview_view()->size(); }
  QSize ContentSize() { return window().preview_area()->Content()->size(); }

  ScriptedDialogs dialogs_;
  RecordingUrlOpener urls_;
  AppController controller_;
  QTemporaryDir dir_;
};

TEST_F(AppControllerTest, StartsWithTheBlackStartUpImage) {
  EXPECT_EQ(Text(ControlId::kWidthField), "122");
  EXPECT_EQ(Text(ControlId::kHeightField), "32");
  EXPECT_EQ(Text(ControlId::kZoomField), "100");
  EXPECT_EQ(window().ControlState(ControlId::kKeepAspectCheck), 0);

  ImageTable reference;
  reference.CreateBlankImage(0, 122, 32);
  EXPECT_EQ(window().CodeText(), GenerateImageCode(reference, 0));
  EXPECT_EQ(Header(window().CodeText()), " 0x7A, 0x00, 0x20, 0x00,");

  EXPECT_EQ(window().preview_view()->pos(), QPoint(5, 5));
  EXPECT_EQ(PreviewSize(), QSize(122, 32));
  EXPECT_EQ(ContentSize(), QSize(127, 37));
  EXPECT_EQ(window().ControlGeometry(ControlId::kMainSplitter),
            QRect(220, 40, 370, 350));
  EXPECT_EQ(window().ControlGeometry(ControlId::kCreditLink).y(), 370);
  EXPECT_EQ(window().progress_bar()->value(), 322 * 31);
  EXPECT_TRUE(controller_.images().ImageExists(SourceImage));
  EXPECT_FALSE(controller_.ResizePending());
}

TEST_F(AppControllerTest, KeepingTheAspectRatioFollowsTheWidth) {
  window().keep_aspect_check()->setChecked(true);
  Type(window().width_field(), "150");
  WaitForResize();
  EXPECT_EQ(Text(ControlId::kHeightField), "39");  // 150 / 3.8125 = 39.34
  EXPECT_EQ(Text(ControlId::kWidthField), "150");
  EXPECT_EQ(Header(window().CodeText()), " 0x96, 0x00, 0x27, 0x00,");
  EXPECT_EQ(PreviewSize(), QSize(150, 39));
}

TEST_F(AppControllerTest, WithBothFieldsEditedTheHeightWins) {
  window().keep_aspect_check()->setChecked(true);
  Type(window().width_field(), "500");
  Type(window().height_field(), "64");
  WaitForResize();
  EXPECT_EQ(Text(ControlId::kWidthField), "244");  // 64 * 3.8125
  EXPECT_EQ(Text(ControlId::kHeightField), "64");
}

TEST_F(AppControllerTest, SizesAreClampedAndTypedMatchesKept) {
  struct {
    const char* width;
    const char* height;
    const char* shown_width;
    const char* shown_height;
  } const cases[] = {
      {"0122", "0", "0122", "1"},   // a matching width keeps its text
      {"5000", "32", "2000", "32"},
      {"3000000000", "32", "1", "32"},  // low 32 bits read as negative
  };
  for (const auto& c : cases) {
    Type(window().width_field(), c.width);
    Type(window().height_field(), c.height);
    WaitForResize();
    EXPECT_EQ(Text(ControlId::kWidthField), c.shown_width) << c.width;
    EXPECT_EQ(Text(ControlId::kHeightField), c.shown_height) << c.height;
  }
  EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), 1);
  EXPECT_EQ(controller_.images().GetImageHeight(WorkingImage), 32);
}

TEST_F(AppControllerTest, LoadsTheChosenFileAtItsOwnSize) {
  const QString path = WriteTga(dir_, "grey.tga", 20, 10, {200, 200, 200});
  dialogs_.open_answers = {path};
  window().load_button()->click();
  EXPECT_EQ(Text(ControlId::kWidthField), "20");
  EXPECT_EQ(Text(ControlId::kHeightField), "10");
  EXPECT_EQ(Header(window().CodeText()), " 0x14, 0x00, 0x0A, 0x00,");
  EXPECT_NE(window().CodeText().find(" 0x00, 0x00, 0x00"), std::string::npos)
      << "a light picture has no dark bits";
  EXPECT_EQ(PreviewSize(), QSize(20, 10));
  EXPECT_EQ(controller_.LastLoadPath(), path);

  // The next dialog opens on the last file.
  dialogs_.open_answers = {QString()};
  window().load_button()->click();
  EXPECT_EQ(dialogs_.open_presets, (std::vector<QString>{QString(), path}));
  EXPECT_TRUE(controller_.LastLoadPath().isEmpty());
  EXPECT_EQ(Text(ControlId::kWidthField), "20");  // a cancel changes nothing
}

TEST_F(AppControllerTest, AFailedLoadKeepsThePreviousPictureAndSaysWhy) {
  const std::string code = window().CodeText();
  const QString missing = dir_.filePath("missing.png");
  dialogs_.open_answers = {missing};
  dialogs_.errors_expected = true;
  window().load_button()->click();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].contains(missing));
  EXPECT_TRUE(dialogs_.errors[0].contains("file not found"));
  EXPECT_EQ(window().CodeText(), code);
  EXPECT_EQ(Text(ControlId::kWidthField), "122");

  const QString junk = dir_.filePath("junk.jpg");
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not a picture");
  file.close();
  controller_.LoadFile(junk);
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_TRUE(dialogs_.errors[1].contains("not a recognised image"));

  // The source is still the real start-up picture, so a size change starts
  // from it and not from the thresholded working image.
  EXPECT_EQ(controller_.images().GetImageWidth(SourceImage), 122);
  Type(window().width_field(), "61");
  WaitForResize();
  EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), 61);
}

TEST_F(AppControllerTest, ALargeLoadIsConvertedWholeAndClampedOnResize) {
  const QString path = WriteTga(dir_, "wide.tga", 3000, 100, {0, 0, 0});
  controller_.LoadFile(path);
  EXPECT_EQ(Text(ControlId::kWidthField), "3000");
  EXPECT_EQ(Text(ControlId::kHeightField), "100");
  EXPECT_EQ(Header(window().CodeText()), " 0xB8, 0x0B, 0x64, 0x00,");

  Type(window().height_field(), "50");
  WaitForResize();
  EXPECT_EQ(Text(ControlId::kWidthField), "2000");
  EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), 2000);
  EXPECT_EQ(controller_.images().GetImageHeight(WorkingImage), 50);
}

TEST_F(AppControllerTest, DroppedFilesLoad) {
  const QString path = WriteTga(dir_, "drop.tga", 7, 3, {0, 0, 0});
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&window(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(&window(), &drop);
  EXPECT_EQ(Text(ControlId::kWidthField), "7");
  EXPECT_EQ(controller_.LastLoadPath(), path);
}

TEST_F(AppControllerTest, ZoomButtonsStepByTenAndStopAtNothing) {
  window().zoom_in_button()->click();
  EXPECT_EQ(Text(ControlId::kZoomField), "110");
  EXPECT_EQ(PreviewSize(), QSize(134, 35));  // 110 * 122 div 100, 110 * 32 div 100
  for (int i = 0; i < 10; ++i) window().zoom_out_button()->click();
  EXPECT_EQ(Text(ControlId::kZoomField), "10");
  EXPECT_EQ(PreviewSize(), QSize(12, 3));
  window().zoom_out_button()->click();
  window().zoom_out_button()->click();
  EXPECT_EQ(Text(ControlId::kZoomField), "-10");
  EXPECT_EQ(PreviewSize(), QSize(12, 3)) << "zoom 0 and below change nothing";
  EXPECT_EQ(ContentSize(), QSize(17, 8));

  Type(window().zoom_field(), "250");
  EXPECT_EQ(PreviewSize(), QSize(305, 80));
  EXPECT_FALSE(controller_.ResizePending()) << "zoom edits are not size edits";
}

TEST_F(AppControllerTest, TheLinkOpensTheCreditAddress) {
  QTest::mouseClick(window().Control(ControlId::kCreditLink), Qt::LeftButton);
  ASSERT_EQ(urls_.opened.size(), 1u);
  EXPECT_EQ(urls_.opened[0], QUrl(QString::fromUtf8(CreditUrl())));
}

TEST_F(AppControllerTest, ACloseRequestAsksToQuit) {
  QSignalSpy quit(&controller_, &AppController::QuitRequested);
  EXPECT_FALSE(window().close());  // the window stays until the loop ends
  EXPECT_EQ(quit.count(), 1);
  EXPECT_TRUE(window().isVisible());
}

// One test at the real delay: the size is applied a second after the edit.
class AppControllerRealDelayTest : public AppControllerTest {
 protected:
  AppControllerRealDelayTest() : AppControllerTest(AppController::kResizeDelay) {}
};

TEST_F(AppControllerRealDelayTest, AppliesTheSizeAfterTheDelay) {
  QElapsedTimer clock;
  clock.start();
  Type(window().height_field(), "64");
  WaitForResize();
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_EQ(controller_.images().GetImageHeight(WorkingImage), 64);
}

}  // namespace
}  // namespace pixtrate

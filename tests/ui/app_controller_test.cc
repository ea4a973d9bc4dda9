// SPDX-License-Identifier: MIT
// The controller end to end: start-up, size changes through the debounce
// timer, loads (dialog, drop, failures), zoom, the link and the close request.
// Run: ctest -L ui -R AppController
#include "ui/app_controller.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/code/array_picture.h"
#include "core/code/code_reader.h"
#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/convert/pixel_formats.h"
#include "input/loader.h"
#include "tests/ui/controller_fixture.h"
#include "tests/ui/qt_printers.h"
#include "ui/code_view.h"
#include "ui/credit.h"
#include "ui/dialogs.h"
#include "ui/image_view.h"
#include "ui/numeric_field.h"
#include "ui/options_panel.h"
#include "ui/scroll_area.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

using namespace std::chrono_literals;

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
  // The bar ends full: 10000 * y / (H - 1) at the last row.
  EXPECT_EQ(window().progress_bar()->value(), 10000);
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
      {"0122", "0", "0122", "1"},  // a matching width keeps its text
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

// A width typed past 2000 is held there, and the height follows the 2000:
// the fields show the size the picture is made at, in its own shape.
TEST_F(AppControllerTest, KeepingTheAspectFollowsTheWidthAsItIsHeld) {
  dialogs_.open_answers = {WriteTga(dir_, "wide.tga", 128, 64, {0, 0, 0})};
  window().load_button()->click();
  QTest::mouseClick(window().keep_aspect_check(), Qt::LeftButton);
  ASSERT_EQ(window().ControlState(ControlId::kKeepAspectCheck), 1);
  Type(window().width_field(), "2500");
  WaitForResize();
  EXPECT_EQ(Text(ControlId::kWidthField), "2000");
  EXPECT_EQ(Text(ControlId::kHeightField), "1000");
  EXPECT_EQ(controller_.images().GetImageWidth(WorkingImage), 2000);
  EXPECT_EQ(controller_.images().GetImageHeight(WorkingImage), 1000);
  EXPECT_EQ(Header(window().CodeText()), " 0xD0, 0x07, 0xE8, 0x03,");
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
  EXPECT_EQ(dialogs_.error_titles[0], "load image file");
  EXPECT_TRUE(dialogs_.errors[0].contains(missing));
  EXPECT_TRUE(dialogs_.errors[0].contains("No such file or directory"));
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

// A file cut short loads what could be read, and the window says what is
// missing, as the command line warns of it.
TEST_F(AppControllerTest, AFileCutShortLoadsAndSaysWhatIsMissing) {
  QImage noise(40, 30, QImage::Format_RGB888);
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) {
      noise.setPixel(x, y, qRgb((x * 97 + y * 31) & 255, (x * y) & 255, y * 7));
    }
  }
  const QString path = dir_.filePath("cut.png");
  ASSERT_TRUE(noise.save(path, "PNG"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() * 6 / 10));
  file.close();
  dialogs_.errors_expected = true;
  controller_.LoadFile(path);
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.error_titles[0], "load image file");
  EXPECT_TRUE(dialogs_.errors[0].contains(path));
  EXPECT_TRUE(dialogs_.errors[0].contains("cut short"))
      << dialogs_.errors[0].toStdString();
  EXPECT_EQ(Text(ControlId::kWidthField), "40");
  EXPECT_EQ(Text(ControlId::kHeightField), "30");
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
  EXPECT_EQ(PreviewSize(),
            QSize(134, 35));  // 110 * 122 div 100, 110 * 32 div 100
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

  // Each digit refreshes: "3000" shows 3660 x 960, and "30000", 36600 pixels
  // wide, leaves that preview as it was while the field keeps the text.
  Type(window().zoom_field(), "30000");
  EXPECT_EQ(Text(ControlId::kZoomField), "30000");
  EXPECT_EQ(PreviewSize(), QSize(3660, 960));
  EXPECT_FALSE(window().preview_view()->Shown().isNull());
  EXPECT_EQ(ContentSize(), QSize(3665, 965));

  // The buttons add in 64 bits to the number the field reads as, the low 32
  // bits of its text: past 2^31 - 1 the text reads as a negative number.
  Type(window().zoom_field(), "2147483647");
  EXPECT_EQ(controller_.Zoom(), 2147483647);
  const QSize last_made = PreviewSize();  // of "2147", on the way
  window().zoom_in_button()->click();
  EXPECT_EQ(Text(ControlId::kZoomField), "2147483657");
  EXPECT_EQ(controller_.Zoom(), -2147483639);
  window().zoom_in_button()->click();
  EXPECT_EQ(Text(ControlId::kZoomField), "-2147483629");
  EXPECT_EQ(PreviewSize(), last_made);
}

// A dialog runs an event loop of its own while it waits for the user, and the
// resize timer fires in it. A save writes the text that the code view held
// when the button was pressed, and the size change waits for the next
// expiry after the dialogs; the same holds under every other dialog.
TEST_F(AppControllerTest, NoReactionRunsWhileADialogIsOpen) {
  const QString path = dir_.filePath("code.h");
  const std::string start_code = window().CodeText();
  dialogs_.save_answers = {path};
  PressWhileASizeChangeWaits(window().save_button(), "150");
  EXPECT_TRUE(ReadFile(path) == Bytes(start_code + "\r\n"))
      << "the file holds " << ReadFile(path).size() << " bytes beginning\n"
      << ReadFile(path).left(48).toPercentEncoding().toStdString();
  EXPECT_EQ(Header(window().CodeText()), " 0x96, 0x00, 0x20, 0x00,");

  // Under the overwrite question.
  const std::string code_150 = window().CodeText();
  dialogs_.save_answers = {path};
  dialogs_.question_answers = {Dialogs::Answer::kYes};
  PressWhileASizeChangeWaits(window().save_button(), "61");
  EXPECT_TRUE(ReadFile(path) == Bytes(code_150 + "\r\n"))
      << "the file holds " << ReadFile(path).size() << " bytes beginning\n"
      << ReadFile(path).left(48).toPercentEncoding().toStdString();

  // Under the message of a failed save: a folder is not replaced.
  dialogs_.save_answers = {dir_.path()};
  dialogs_.errors_expected = true;
  PressWhileASizeChangeWaits(window().save_button(), "30");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.error_titles[0], "save code to file");
  EXPECT_TRUE(dialogs_.errors[0].contains(dir_.path()));

  // Under the open dialog.
  dialogs_.open_answers = {QString()};
  PressWhileASizeChangeWaits(window().load_button(), "40");
}

// The window's size change under a dialog is not acted on then, but the
// layout follows it once the dialog is gone.
TEST_F(AppControllerTest, AWindowResizedUnderADialogIsLaidOutAfterIt) {
  dialogs_.open_answers = {QString()};
  dialogs_.while_open = [&] {
    window().resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window().size() == QSize(800, 600); }, 5000));
    RunEventLoopFor(10 * kDelay);
    EXPECT_EQ(window().ControlGeometry(ControlId::kProgressBar).width(), 370);
  };
  window().load_button()->click();
  EXPECT_EQ(window().ControlGeometry(ControlId::kProgressBar).width(), 570);
  EXPECT_EQ(window().ControlGeometry(ControlId::kMainSplitter).size(),
            QSize(570, 550));
}

// Qt redraws a progress bar only once its value has moved by a visible step,
// so the last rows of a conversion would stay undrawn.
TEST_F(AppControllerTest, TheProgressBarIsDrawnAtTheValueItHolds) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  Type(window().height_field(), "2000");
  WaitForResize();
  QProgressBar* bar = window().progress_bar();
  // 10000 * y div (H - 1): the last row fills the bar (10000 div 1999 times
  // the last row would stop at 9995).
  EXPECT_EQ(bar->value(), 10000);
  const QImage drawn =
      bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const bool shown =
      QTest::qWaitFor([&] { return OnScreen(bar) == drawn; }, 2000);
  if (!shown) {
    const QImage screen = OnScreen(bar);
    const int y = bar->height() / 2;
    int x = 0;
    while (x < bar->width() && screen.pixel(x, y) == drawn.pixel(x, y)) ++x;
    ADD_FAILURE() << "the bar on screen differs from its value from x = " << x
                  << " of " << bar->width();
  }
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
  AppControllerRealDelayTest()
      : AppControllerTest(AppController::kResizeDelay) {}
};

TEST_F(AppControllerRealDelayTest, AppliesTheSizeAfterTheDelay) {
  QElapsedTimer clock;
  clock.start();
  Type(window().height_field(), "64");
  WaitForResize();
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_EQ(controller_.images().GetImageHeight(WorkingImage), 64);
}

// The code and the preview that the picture in `path` gives with `options`,
// converted apart from the window.
struct Expected {
  std::string code;
  QImage preview;
};
Expected Convert(const QString& path, const OutputOptions& options) {
  ImageTable table;
  std::optional<RasterImage> picture =
      LoadImage(QFile::encodeName(path).toStdString());
  EXPECT_TRUE(picture.has_value());
  if (picture) table.Store(0, std::move(*picture));
  Expected expected;
  expected.code = GenerateImageCodeFrom(table, 0, 1, options);
  // The display has no transparency: the preview is opaque.
  const PixelAccess access = table.OpenPixelAccess(1);
  for (int y = 0; access.BytesPerPixel() == 4 && y < access.height(); ++y) {
    for (int x = 0; x < access.width(); ++x) access.PixelAddress(x, y)[3] = 255;
  }
  expected.preview = MakeDrawingImage(table.NativeImageHandle(1));
  return expected;
}

// Each option converts again as soon as the user changes it, without the
// size fields' delay, and the preview shows the new decision.
TEST_F(AppControllerTest, EachOptionChangeConvertsAgainAtOnce) {
  const QString path = WriteRamp(dir_);
  controller_.LoadFile(path);
  OptionsPanel& panel = Panel();
  OutputOptions options;
  ASSERT_EQ(window().CodeText(), Convert(path, options).code);
  struct Step {
    const char* what;
    std::function<void()> user;
    std::function<void(OutputOptions&)> expected;
  };
  const Step steps[] = {
      {"threshold 60", [&] { Type(panel.threshold_field(), "60"); },
       [](OutputOptions& o) { o.threshold = 60; }},
      {"dithering atkinson",
       [&] {
         QTest::keyClick(panel.dither_combo(), Qt::Key_Down);
         QTest::keyClick(panel.dither_combo(), Qt::Key_Down);
       },
       [](OutputOptions& o) { o.dither = Dither::kAtkinson; }},
      {"invert",
       [&] {
         QTest::mouseClick(panel.invert_check(), Qt::LeftButton, {},
                           QPoint(5, 10));
       },
       [](OutputOptions& o) { o.invert = true; }},
      {"background white",
       [&] { QTest::keyClick(panel.background_combo(), Qt::Key_Down); },
       [](OutputOptions& o) { o.background = Background::kWhite; }},
      {"layout xbm",
       [&] { QTest::keyClick(panel.layout_combo(), Qt::Key_Down); },
       [](OutputOptions& o) { o.layout = BitLayout::kXbm; }},
      {"name logo", [&] { Type(panel.name_field(), "logo"); },
       [](OutputOptions& o) { o.name = "logo"; }},
      {"no PROGMEM",
       [&] {
         panel.progmem_check()->setFocus();
         QTest::keyClick(panel.progmem_check(), Qt::Key_Space);
       },
       [](OutputOptions& o) { o.storage = Storage::kConst; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::string before = window().CodeText();
    step.user();
    step.expected(options);
    EXPECT_EQ(controller_.Options(), options);
    const Expected expected = Convert(path, options);
    EXPECT_NE(expected.code, before) << "the step changes nothing";
    EXPECT_EQ(window().CodeText(), expected.code);
    EXPECT_EQ(window().preview_view()->Shown(), expected.preview);
    EXPECT_FALSE(controller_.ResizePending());
  }
  // The options stay for the next size change and the next load.
  Type(window().width_field(), "26");
  Type(window().height_field(), "20");
  WaitForResize();
  EXPECT_EQ(Text(ControlId::kWidthField), "26");
  EXPECT_NE(window().CodeText().find("#define logo_width 26"),
            std::string::npos);
  controller_.LoadFile(path);
  EXPECT_EQ(window().CodeText(), Convert(path, options).code);
}

// The threshold field reads its number as the size fields do; a number
// beyond 0 .. 255 is used at its nearest end at once, and the field shows it.
TEST_F(AppControllerTest, TheThresholdIsClampedAndShownAsUsed) {
  NumericField* field = Panel().threshold_field();
  struct {
    const char* text;
    bool paste;  // else typed key by key
    const char* shown;
    int used;
  } const cases[] = {
      {"300", false, "255", 255},
      {"1000", false, "255", 255},   // "100" is taken, then "1000" clamped
      {"0128", false, "0128", 128},  // in range: kept as typed, as "0122" is
      {"4294967295", true, "0", 0},  // low 32 bits: -1
      {"$3c", true, "$3c", 60},
      {"", false, "", 0},  // no digits read as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    field->setFocus();
    field->selectAll();
    if (c.paste) {
      QApplication::clipboard()->setText(c.text);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (*c.text == '\0') {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, c.text);
    }
    EXPECT_EQ(field->text().toStdString(), c.shown);
    EXPECT_EQ(controller_.Options().threshold, c.used);
  }
  // Threshold 0: only black is dark, and the start-up picture is black.
  OutputOptions options;
  options.threshold = 0;
  ImageTable reference;
  reference.CreateBlankImage(0, 122, 32);
  EXPECT_EQ(window().CodeText(), GenerateImageCode(reference, 0, options));
}

// A name that cannot name the array is not used: the field is marked, says
// why on hover, and the code keeps the last good name.
TEST_F(AppControllerTest, AnInvalidNameIsRefusedAndTheCodeKeepsTheLastGood) {
  QLineEdit* field = Panel().name_field();
  const QColor plain = field->palette().color(QPalette::Base);
  const auto first_line = [&] {
    const std::string& code = window().CodeText();
    return code.substr(0, code.find("\r\n"));
  };
  const auto line_for = [](const char* name) {
    return "static const uint8_t PROGMEM " + std::string(name) + "[] = {";
  };
  // Typed key by key: each prefix that is a good name is taken on the way.
  struct {
    const char* typed;
    const char* kept;
  } const refused[] = {
      {"2fast", "imageData"},  // refused from its first key on
      {"int", "in"},           // a keyword; "in" was good
      {"", "in"},
      {"logo-2", "logo"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    field->setFocus();
    field->selectAll();
    if (*c.typed == '\0') {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, c.typed);
    }
    EXPECT_EQ(field->text(), c.typed) << "the field keeps what was typed";
    EXPECT_TRUE(Panel().NameRefused());
    EXPECT_NE(field->palette().color(QPalette::Base), plain);
    const std::string reason = ArrayNameProblem(c.typed);
    ASSERT_FALSE(reason.empty());
    EXPECT_TRUE(field->toolTip().contains(QString::fromStdString(reason)))
        << field->toolTip().toStdString();
    EXPECT_EQ(controller_.Options().name, c.kept);
    EXPECT_EQ(first_line(), line_for(c.kept));
  }

  Type(field, "logo_2");
  EXPECT_FALSE(Panel().NameRefused());
  EXPECT_EQ(field->palette().color(QPalette::Base), plain);
  EXPECT_FALSE(field->toolTip().contains("Not used"));
  EXPECT_EQ(first_line(), line_for("logo_2"));
}

// A picture too large for the sprite layout gives no code: the code view says
// why, saving says so instead of writing an empty file, and the rest keeps
// working until the size or the layout fits.
TEST_F(AppControllerTest, ASpriteTooLargeSaysWhyAndTheRestKeepsWorking) {
  const QString path = WriteTga(dir_, "wide.tga", 300, 20, {0, 0, 0});
  controller_.LoadFile(path);
  QComboBox* layout = Panel().layout_combo();
  QTest::keyClick(layout, Qt::Key_End);
  ASSERT_EQ(layout->currentText(), "sprite");
  const std::string problem = LayoutSizeProblem(BitLayout::kSprite, 300, 20);
  EXPECT_EQ(window().CodeText(), "");
  const QString note = window().code_view()->Note();
  EXPECT_TRUE(note.contains(QString::fromStdString(problem.substr(1))))
      << note.toStdString();
  EXPECT_EQ(layout->toolTip().toStdString(), problem);
  EXPECT_EQ(PreviewSize(), QSize(300, 20)) << "the picture is still shown";

  dialogs_.errors_expected = true;
  window().save_button()->click();  // no save dialog comes up
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].contains(QString::fromStdString(problem)));

  Type(window().width_field(), "200");
  WaitForResize();
  EXPECT_EQ(Header(window().CodeText()), " 0xC8, 0x14,");
  EXPECT_TRUE(window().code_view()->Note().isEmpty());
  controller_.LoadFile(path);  // 300 wide again
  EXPECT_EQ(window().CodeText(), "");
  QTest::keyClick(layout, Qt::Key_Up);  // pages hold any size
  EXPECT_NE(window().CodeText().find("#define imageData_width 300"),
            std::string::npos);
  EXPECT_TRUE(window().code_view()->Note().isEmpty());
}

// An option changed while a reaction runs (here under a dialog; in use, keys
// that a long conversion lets through) converts once that reaction is over,
// and not before.
TEST_F(AppControllerTest, AnOptionChangedDuringAReactionConvertsAfterIt) {
  const QString path = WriteRamp(dir_);
  controller_.LoadFile(path);
  const std::string code = window().CodeText();
  dialogs_.save_answers = {QString()};  // cancelled
  dialogs_.while_open = [&] {
    Type(Panel().threshold_field(), "60");
    QTest::mouseClick(Panel().invert_check(), Qt::LeftButton, {},
                      QPoint(5, 10));
    EXPECT_TRUE(window().CodeText() == code) << "converted under the dialog";
  };
  window().save_button()->click();
  dialogs_.while_open = nullptr;
  OutputOptions options;
  options.threshold = 60;
  options.invert = true;
  EXPECT_EQ(window().CodeText(), Convert(path, options).code);
}

// Events run after every row of a conversion, however fast the machine.
class AppControllerEveryRowTest : public AppControllerTest {
 protected:
  AppControllerEveryRowTest() : AppControllerTest(kDelay, 0ms) {}
};

// The window lets events run while it converts, and the old code text is
// let go before the new one is made, so as not to hold two of tens of
// megabytes. No event may see the view without its text: each time events
// run during the conversion the view looks as it did before it, and at the
// end it holds the new code.
TEST_F(AppControllerEveryRowTest, TheCodeViewKeepsItsLookWhileANewCodeIsMade) {
  const QString path = WriteTga(dir_, "large.tga", 1000, 800, {40, 160, 90});
  controller_.LoadFile(path);
  emit Panel().DitherChosen(Dither::kFloydSteinberg);
  window().show();
  CodeView& view = *window().code_view();
  const std::string old_code = window().CodeText();
  const QImage before = view.grab().toImage();
  int looks = 0, changed_looks = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++looks;
    if (window().CodeText() != old_code || view.grab().toImage() != before) {
      ++changed_looks;
    }
  });
  watch.start();
  emit Panel().FormatChosen(PixelFormat::kRgb565);
  watch.stop();
  EXPECT_GT(looks, 0) << "no event ran during the conversion";
  EXPECT_EQ(changed_looks, 0);
  OutputOptions options;
  options.format = PixelFormat::kRgb565;
  options.layout = FormatOf(PixelFormat::kRgb565).DefaultLayout();
  options.dither = Dither::kFloydSteinberg;
  EXPECT_EQ(window().CodeText(), Convert(path, options).code);
}

// A 40 x 20 logo on a transparent background, 32-bit, top-down: an
// opaque orange disc with a half-transparent rim, and around it black that
// is fully transparent.
QString WriteLogo(const QTemporaryDir& dir) {
  constexpr int kWidth = 40, kHeight = 20;
  QByteArray bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = kWidth;
  bytes[14] = kHeight;
  bytes[16] = 32;
  bytes[17] = 0x28;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int d = (x - 20) * (x - 20) + 4 * (y - 10) * (y - 10);
      const bool disc = d < 180, rim = d < 300;
      const char blue = disc || rim ? 30 : 0, green = disc || rim ? 110 : 0,
                 red = disc || rim ? static_cast<char>(230) : 0;
      bytes.append(blue).append(green).append(red);
      bytes.append(static_cast<char>(disc ? 255 : rim ? 128 : 0));
    }
  }
  const QString path = dir.filePath("logo.tga");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// The display has no transparency, so the preview must show exactly the
// picture the code holds, as `read` draws it, whatever the background and
// the format: the colours of the code, opaque.
TEST_F(AppControllerTest, ThePreviewShowsWhatTheCodeHolds) {
  controller_.LoadFile(WriteLogo(dir_));
  for (const FormatRow& format : FormatTable()) {
    Choose(Panel().format_combo(),
           QString::fromLatin1(format.name.data(), format.name.size()));
    for (const auto& background : BackgroundTable()) {
      SCOPED_TRACE(std::string(format.name) + " over " +
                   std::string(background.name));
      Choose(
          Panel().background_combo(),
          QString::fromLatin1(background.name.data(), background.name.size()));
      ASSERT_EQ(controller_.Options().format, format.value);
      std::string error;
      const std::optional<CodeFile> file =
          ReadCode(window().CodeText(), &error);
      ASSERT_TRUE(file) << error;
      ReadRequest request;
      request.format = format.value;
      request.layout = controller_.Options().layout;
      const std::optional<ArrayPicture> picture =
          ArrayPicture::Open(*file, request, &error);
      ASSERT_TRUE(picture) << error;
      const QImage shown = window().preview_view()->Shown();
      ASSERT_EQ(shown.size(), QSize(picture->width(), picture->height()));
      const int channels = picture->channels();
      std::vector<uint8_t> row(
          static_cast<size_t>(picture->width() * channels));
      int differ = 0;
      for (int y = 0; y < picture->height(); ++y) {
        picture->Row(y, row.data());
        for (int x = 0; x < picture->width(); ++x) {
          const uint8_t* p = row.data() + x * channels;
          const QRgb want =
              channels == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]);
          differ += shown.pixel(x, y) != want;
        }
      }
      EXPECT_EQ(differ, 0) << "pixels of the preview that the code lacks";
    }
  }
}

// A name the field refuses is not silently replaced by the last good one
// in a saved file: saving says why, and no file is written.
TEST_F(AppControllerTest, SavingWithARefusedNameSaysWhyAndSavesNothing) {
  Type(Panel().name_field(), "my-logo");
  ASSERT_TRUE(Panel().NameRefused());
  dialogs_.errors_expected = true;
  window().save_button()->click();  // no save dialog may come up
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].contains("\"my-logo\""))
      << dialogs_.errors[0].toStdString();
  EXPECT_TRUE(dialogs_.errors[0].contains(
      QString::fromStdString(ArrayNameProblem("my-logo"))));
  Type(Panel().name_field(), "my_logo");
  const QString saved = dir_.filePath("logo.h");
  dialogs_.save_answers = {saved};
  window().save_button()->click();
  EXPECT_TRUE(
      ReadFile(saved).startsWith("static const uint8_t PROGMEM my_logo[] = {"));
}

// Ctrl+O loads, Ctrl+S saves and Ctrl+Q closes, from anywhere in the window.
TEST_F(AppControllerTest, TheUsualKeysLoadSaveAndClose) {
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  const QString path = WriteTga(dir_, "keys.tga", 9, 4, {0, 0, 0});
  dialogs_.open_answers = {path};
  Panel().name_field()->setFocus();
  QTest::keyClick(Panel().name_field(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(dialogs_.open_answers.empty()) << "no open dialog";
  EXPECT_EQ(controller_.images().GetImageWidth(SourceImage), 9);

  const QString saved = dir_.filePath("keys.h");
  dialogs_.save_answers = {saved};
  QTest::keyClick(window().width_field(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs_.save_answers.empty()) << "no save dialog";
  EXPECT_EQ(ReadFile(saved), Bytes(window().CodeText() + "\r\n"));

  QSignalSpy quit(&controller_, &AppController::QuitRequested);
  QTest::keyClick(window().code_view(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quit.count(), 1);
}

// The title names the picture shown: a file by its name, a picture from
// the clipboard as such; the save dialog then suggests a header named after
// the file, in the folder of the last save.
TEST_F(AppControllerTest, TheTitleAndTheSaveDialogNameThePicture) {
  EXPECT_EQ(window().windowTitle(), "Pixtrate");
  const QString logo = WriteTga(dir_, "logo.tga", 6, 4, {0, 0, 0});
  dialogs_.open_answers = {logo};
  window().load_button()->click();
  EXPECT_EQ(window().windowTitle(), QString::fromUtf8("logo.tga — Pixtrate"));

  const QString saved = dir_.filePath("firmware.h");
  dialogs_.save_answers = {saved};
  window().save_button()->click();
  controller_.LoadFile(WriteTga(dir_, "icon two.tga", 3, 3, {0, 0, 0}));
  EXPECT_EQ(window().windowTitle(),
            QString::fromUtf8("icon two.tga — Pixtrate"));
  dialogs_.save_answers = {QString()};
  window().save_button()->click();
  EXPECT_EQ(dialogs_.save_presets,
            (std::vector<QString>{"logo.h", dir_.filePath("icon two.h")}));

  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QImage picture(5, 2, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QApplication::clipboard()->setImage(picture);
  QTest::keyClick(window().code_view(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(ControlId::kWidthField), "5");
  EXPECT_EQ(window().windowTitle(),
            QString::fromUtf8("pasted picture — Pixtrate"));
}

// A file copied in a file manager is a text/uri-list on the clipboard:
// Ctrl+V opens it as the load button would.
TEST_F(AppControllerTest, AFileCopiedInAFileManagerPastesAsOpened) {
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  const QString path = WriteTga(dir_, "copied.tga", 11, 7, {0, 0, 0});
  auto* mime = new QMimeData;
  mime->setData("text/uri-list",
                QUrl::fromLocalFile(path).toEncoded() + QByteArray("\r\n"));
  QApplication::clipboard()->setMimeData(mime);
  QTest::keyClick(window().code_view(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(ControlId::kWidthField), "11");
  EXPECT_EQ(Text(ControlId::kHeightField), "7");
  EXPECT_EQ(Header(window().CodeText()), " 0x0B, 0x00, 0x07, 0x00,");
  EXPECT_EQ(window().windowTitle(), QString::fromUtf8("copied.tga — Pixtrate"));
  EXPECT_EQ(controller_.LastLoadPath(), path);
}

// The window does not shrink below the size at which its controls stop
// overlapping: at that size no two of its own controls meet, and the right
// column still shows the preview and the code.
TEST_F(AppControllerTest, TheWindowKeepsASizeAtWhichNothingOverlaps) {
  const QSize smallest = MainWindow::SmallestClientSize();
  EXPECT_EQ(window().minimumSize(), smallest);
  window().resize(300, 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window().size() == smallest; }));
  QApplication::processEvents();
  std::vector<QWidget*> shown;
  for (QWidget* child :
       window().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && !child->geometry().isEmpty()) {
      shown.push_back(child);
    }
  }
  ASSERT_GE(shown.size(), 14u);
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " meets "
          << shown[j]->objectName().toStdString();
    }
  }
  EXPECT_GE(window().options_panel()->height(), OptionsPanel::kRowHeight);
  EXPECT_GT(window().preview_area()->width(), 100);
  EXPECT_GT(window().code_view()->height(), 50);
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// The control kinds on their own: scroll area, image view, code view.
// Run: ctest -L ui
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "ui/code_view.h"
#include "ui/image_view.h"
#include "ui/scroll_area.h"

namespace pixtrate {
namespace {

TEST(ScrollAreaTest, StepsWheelBarsAndKeptOffsets) {
  ScrollArea area;
  area.resize(204, 104);
  area.SetContentWidth(1000);
  area.SetContentHeight(1000);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  QScrollBar* vertical = area.verticalScrollBar();
  QScrollBar* horizontal = area.horizontalScrollBar();
  EXPECT_TRUE(vertical->isVisible());
  EXPECT_TRUE(horizontal->isVisible());

  QTest::keyClick(&area, Qt::Key_Down);
  EXPECT_EQ(vertical->value(), 10);
  QTest::keyClick(&area, Qt::Key_Right);
  EXPECT_EQ(horizontal->value(), 10);
  vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // arrow click
  EXPECT_EQ(vertical->value(), 20);

  const QPointF at(20, 20);
  QWheelEvent down(at, area.mapToGlobal(at), QPoint(), QPoint(0, -240),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area.viewport(), &down);
  EXPECT_EQ(vertical->value(), 40);  // two notches
  QTest::keyClick(&area, Qt::Key_PageDown);
  EXPECT_EQ(vertical->value(), 40 + area.viewport()->height());
  QTest::keyClick(&area, Qt::Key_End);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  QTest::keyClick(&area, Qt::Key_Home);
  EXPECT_EQ(vertical->value(), 0);
  vertical->setValue(40);

  // Offsets stay where the new content allows them, else drop back.
  horizontal->setValue(50);
  vertical->setValue(300);
  area.SetContentHeight(350);
  EXPECT_EQ(horizontal->value(), 50);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  EXPECT_LT(vertical->value(), 300);

  area.SetContentWidth(150);
  area.SetContentHeight(80);
  QApplication::processEvents();
  EXPECT_FALSE(vertical->isVisible());
  EXPECT_FALSE(horizontal->isVisible());
  EXPECT_EQ(vertical->value(), 0);
  EXPECT_EQ(area.viewport()->size(), QSize(200, 100));
}

// A 32-bit image of one row, pixels given as B, G, R, A.
void MakeRow(ImageTable& table, ImageId id,
             std::vector<std::array<uint8_t, 4>> px) {
  ASSERT_TRUE(table.CreateBlankImage(id, static_cast<int>(px.size()), 1, 32));
  uint8_t* pixels = table.Find(id)->pixels.get();
  for (size_t i = 0; i < px.size(); ++i) {
    std::copy(px[i].begin(), px[i].end(), pixels + 4 * i);
  }
}

TEST(ImageViewTest, AlphaIsPremultipliedAndBlendedOverTheFaceColour) {
  const QColor face(200, 180, 160);
  QWidget back;
  QPalette palette = back.palette();
  palette.setColor(QPalette::Window, face);
  back.setPalette(palette);
  back.setAutoFillBackground(true);
  back.resize(40, 20);
  ImageView* view = new ImageView(&back);
  view->move(5, 5);

  ImageTable table;
  // Opaque, half transparent, fully transparent; colours as B, G, R.
  MakeRow(table, 2, {{10, 20, 30, 255}, {100, 50, 250, 128}, {9, 9, 9, 0}});
  view->SetImage(table.NativeImageHandle(2));
  EXPECT_EQ(view->size(), QSize(3, 1));
  const QImage shot = back.grab().toImage();

  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(30, 20, 10));
  // Premultiplied by (c * a) >> 8, then source + face * (255 - a) / 255.
  const int a = 128;
  const int want_r = ((250 * a) >> 8) + face.red() * (255 - a) / 255;
  const int want_g = ((50 * a) >> 8) + face.green() * (255 - a) / 255;
  const int want_b = ((100 * a) >> 8) + face.blue() * (255 - a) / 255;
  const QColor half(shot.pixel(6, 5));
  EXPECT_NEAR(half.red(), want_r, 1);
  EXPECT_NEAR(half.green(), want_g, 1);
  EXPECT_NEAR(half.blue(), want_b, 1);
  EXPECT_EQ(QColor(shot.pixel(7, 5)), face);

  // No image: the size stays and nothing is drawn.
  view->SetImage(NativeImage());
  EXPECT_EQ(view->size(), QSize(3, 1));
  EXPECT_TRUE(view->Shown().isNull());
  EXPECT_EQ(QColor(back.grab().toImage().pixel(5, 5)), face);
}

TEST(ImageViewTest, OpaqueImagesAreDrawnTopRowFirst) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(2, 2, 2, 24));
  PixelAccess access = table.OpenPixelAccess(2);
  access.WritePixel(0, 0, MakeColor(255, 0, 0));
  access.WritePixel(1, 1, MakeColor(0, 0, 255));
  access = PixelAccess();
  ImageView view;
  view.SetImage(table.NativeImageHandle(2));
  EXPECT_EQ(view.size(), QSize(2, 2));
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(1, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(0, 0, 255));
}

TEST(CodeViewTest, GivesBackExactlyWhatItWasGiven) {
  CodeView view;
  view.resize(200, 100);
  const std::string texts[] = {
      "",
      "one line",
      "a\r\nb\r\n",
      "\r\n\r\n",
      "lone\rcarriage\nlf\r\n\xA9\xFF",
  };
  for (const std::string& text : texts) {
    view.SetText(text);
    EXPECT_EQ(view.Text(), text);
  }
  view.SetText("a\r\nb\r\n");
  EXPECT_EQ(view.LineCount(), 3);  // the last, empty line after the break
  // Typing changes nothing.
  QTest::keyClicks(&view, "xyz");
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.Text(), "a\r\nb\r\n");
}

TEST(CodeViewTest, LargeTextKeepsEverythingAndStartsAtTheTop) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(WorkingImage, 2000, 2000));
  std::string code = GenerateImageCode(table, WorkingImage);
  ASSERT_GT(code.size(), 3'000'000u);
  CodeView view;
  view.resize(370, 171);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetText("short\r\n");
  view.SetText(code);
  QApplication::processEvents();  // bars are laid out by a posted request
  EXPECT_EQ(view.Text(), code);
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  view.verticalScrollBar()->setValue(5000);
  view.horizontalScrollBar()->setValue(20);
  view.SetText(code);
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
  // No wrapping: a line wider than the view gets the horizontal bar.
  view.SetText(std::string(500, 'x'));
  QApplication::processEvents();
  EXPECT_EQ(view.LineCount(), 1);
  EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
}

// The horizontal range reaches the end of the widest line: its bytes'
// advances summed in order, line break included (the view sums them in
// 64ths of a pixel, as Qt's metrics come), with and without letter spacing.
TEST(CodeViewTest, TheWidestLineSetsTheHorizontalRange) {
  const std::string lines[] = {"short\r", std::string(60, 'W') + "il\r",
                               std::string(70, 'i') + "\r", "end"};
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  text.pop_back();
  for (const double spacing : {0.0, 0.3}) {
    SCOPED_TRACE(testing::Message() << "letter spacing " << spacing);
    CodeView view;
    QFont font = view.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    view.setFont(font);
    view.resize(200, 100);
    view.SetText(text);
    const QFontMetricsF metrics(view.font());
    double widest = 0;
    for (const std::string& line : lines) {
      double width = 0;
      for (const char c : line) {
        width += metrics.horizontalAdvance(
            QChar(static_cast<char16_t>(static_cast<uint8_t>(c))));
      }
      widest = std::max(widest, width);
    }
    // The content is the widest line and a margin of 2 on either side and
    // a pixel for the caret.
    const int content = static_cast<int>(std::ceil(widest)) + 2 * 2 + 1;
    EXPECT_EQ(view.horizontalScrollBar()->maximum(),
              std::max(0, content - view.viewport()->width()));
  }
}

// A text of megabytes is measured in two halves at once: every line is
// still counted once, and the widest line sets the range wherever it lies.
TEST(CodeViewTest, ALargeTextHasEveryLineAndTheWidestInEitherHalf) {
  constexpr int kLines = 80000;
  for (const int wide_at : {100, kLines / 2 + 1, kLines - 1}) {
    SCOPED_TRACE(testing::Message() << "the wide line at " << wide_at);
    std::string text;
    std::string widest;
    for (int i = 0; i < kLines; ++i) {
      std::string line = " 0x" + std::to_string(i % 977) + ", 0xAB,";
      if (i == wide_at) line += std::string(90, 'W');
      if (line.size() > widest.size()) widest = line;
      text += line + "\r\n";
    }
    ASSERT_GE(text.size(), size_t{1} << 20) << "the case should be split";
    CodeView view;
    view.resize(300, 100);
    view.SetText(text);
    EXPECT_EQ(view.LineCount(), kLines + 1);
    const QFontMetricsF metrics(view.font());
    double width = 0;
    for (const char c : widest + "\r") {
      width += metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    }
    const int content = static_cast<int>(std::ceil(width)) + 2 * 2 + 1;
    EXPECT_EQ(view.horizontalScrollBar()->maximum(),
              content - view.viewport()->width());
    view.SelectAll();
    EXPECT_EQ(view.SelectedText(), text);
  }
}

TEST(CodeViewTest, SelectsWithMouseShiftClickAndCtrlAAndCopies) {
  CodeView view;
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetText("abc\r\ndef\r\nghi");
  const int line = view.LineHeight();
  QWidget* port = view.viewport();
  QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(0, 2 + line / 2));
  QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(290, 2 + line + line / 2));
  EXPECT_EQ(view.SelectedText(), "abc\r\ndef");

  QTest::mousePress(port, Qt::LeftButton, {}, QPoint(290, 2 + line / 2));
  QTest::mouseMove(port, QPoint(0, 2 + 2 * line + line / 2));
  QTest::mouseRelease(port, Qt::LeftButton, {},
                      QPoint(0, 2 + 2 * line + line / 2));
  EXPECT_EQ(view.SelectedText(), "\r\ndef\r\n");

  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view.SelectedText(), "abc\r\ndef\r\nghi");
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "abc\r\ndef\r\nghi");
  view.SetText("new");
  EXPECT_EQ(view.SelectedText(), "");
}

// In many fonts the underscore of "uint8_t" reaches below its line, into the
// top rows of the next one. Selecting the next line must not paint over it.
TEST(CodeViewTest, ASelectedLineLeavesTheLineAboveWhole) {
  CodeView view;
  view.resize(300, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The second line is blanks: what ink there is comes from the first.
  view.SetText("uint8_t __\r\n                    ");
  const QImage plain = view.viewport()->grab().toImage();
  const int line = view.LineHeight();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                    QPoint(0, 2 + line + line / 2));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(290, 2 + line + line / 2));
  ASSERT_EQ(view.SelectedText(), std::string(20, ' '));
  const QImage selected = view.viewport()->grab().toImage();

  const QRgb base = view.palette().color(QPalette::Base).rgb();
  const QRgb highlight = view.palette().color(QPalette::Highlight).rgb();
  int ink = 0;
  int covered = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == base) continue;
      ++ink;
      if (selected.pixel(x, y) == highlight) ++covered;
    }
  }
  ASSERT_GT(ink, 0);
  EXPECT_EQ(covered, 0) << "of " << ink << " inked pixels";
}

// Glyphs stay inside their line's box, so a selected line's own underscores
// lie on its highlight and not, in the highlighted text colour, beside it.
TEST(CodeViewTest, GlyphsStayInsideTheirLine) {
  CodeView view;
  view.resize(400, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetText("uint8_t __ |{}()[]$@gjpqy;\r\n                    ");
  const QImage plain = view.viewport()->grab().toImage();
  const QRgb base = view.palette().color(QPalette::Base).rgb();
  const int top = 2;  // the view's margin above the first line
  const int bottom = top + view.LineHeight();
  int inside = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == base) continue;
      ASSERT_TRUE(y >= top && y < bottom)
          << "ink at row " << y << ", the line spans rows " << top << " to "
          << bottom - 1;
      ++inside;
    }
  }
  EXPECT_GT(inside, 0);
}

}  // namespace
}  // namespace pixtrate

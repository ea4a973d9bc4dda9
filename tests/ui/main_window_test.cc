// SPDX-License-Identifier: MIT
// The window's controls, its re-layout rule, the splitter's division and the
// events it reports. Run: ctest -L ui
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "ui/code_view.h"
#include "ui/link_label.h"
#include "ui/numeric_field.h"
#include "ui/options_panel.h"
#include "ui/pane_splitter.h"
#include "ui/scroll_area.h"

namespace pixtrate {
namespace {

// Window y of a pane's top and bottom (inclusive).
int WindowTop(MainWindow& window, QWidget* pane) {
  return pane->mapTo(&window, QPoint(0, 0)).y();
}
int WindowBottom(MainWindow& window, QWidget* pane) {
  return WindowTop(window, pane) + pane->height() - 1;
}

void ResizeClient(MainWindow& window, int width, int height) {
  window.resize(width, height);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.size() == QSize(width, height); }));
  window.ApplyLayout();
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
               Qt::MouseButton button) {
  QMouseEvent event(
      type, pos, widget->mapToGlobal(pos), button,
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
      Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Drags the splitter's divider so that its top lands at `new_top`.
void DragDivider(PaneSplitter* splitter, int new_top) {
  const int grab = splitter->DividerTop() + 3;
  SendMouse(splitter, QEvent::MouseButtonPress, {10, grab}, Qt::LeftButton);
  SendMouse(splitter, QEvent::MouseMove, {10, new_top + 3}, Qt::NoButton);
  SendMouse(splitter, QEvent::MouseButtonRelease, {10, new_top + 3},
            Qt::LeftButton);
}

TEST(MainWindowTest, ControlsHaveTheirNamesGeometryAndTexts) {
  MainWindow window;
  EXPECT_EQ(window.windowTitle(), "Pixtrate");
  EXPECT_EQ(window.size(), QSize(600, 400));
  EXPECT_TRUE(window.isVisible());
  struct Expected {
    ControlId id;
    const char* name;
    QRect geometry;
    const char* text;
  };
  const Expected table[] = {
      {ControlId::kLoadButton,
       "LoadButton",
       {10, 10, 200, 30},
       "load image ..."},
      {ControlId::kWidthLabel, "WidthLabel", {10, 50, 100, 20}, "width:"},
      {ControlId::kHeightLabel, "HeightLabel", {10, 80, 100, 20}, "height:"},
      {ControlId::kWidthField, "WidthField", {110, 50, 100, 20}, "122"},
      {ControlId::kHeightField, "HeightField", {110, 80, 100, 20}, "32"},
      {ControlId::kKeepAspectCheck,
       "KeepAspectCheck",
       {10, 110, 200, 20},
       "keep the aspect ratio"},
      {ControlId::kZoomOutButton, "ZoomOutButton", {10, 140, 20, 20}, "-"},
      {ControlId::kZoomInButton, "ZoomInButton", {30, 140, 20, 20}, "+"},
      {ControlId::kZoomField, "ZoomField", {60, 140, 150, 20}, "100"},
      {ControlId::kSaveButton,
       "SaveButton",
       {10, 170, 200, 30},
       "save code ..."},
      {ControlId::kCreditLink, "CreditLink", {10, 370, 200, 20}, nullptr},
      {ControlId::kProgressBar, "ProgressBar", {220, 10, 370, 20}, ""},
      {ControlId::kMainSplitter, "MainSplitter", {220, 40, 370, 380}, ""},
      {ControlId::kCodeView, "CodeView", {0, 194, 370, 186}, ""},
      {ControlId::kPreviewArea, "PreviewArea", {0, 0, 370, 187}, ""},
  };
  for (const Expected& want : table) {
    SCOPED_TRACE(want.name);
    QWidget* control = window.Control(want.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), want.name);
    EXPECT_EQ(window.findChild<QWidget*>(want.name), control);
    EXPECT_EQ(window.ControlGeometry(want.id), want.geometry);
    if (want.text) {
      EXPECT_EQ(window.ControlText(want.id), want.text);
    }
  }
  EXPECT_FALSE(window.ControlText(ControlId::kCreditLink).empty());
  EXPECT_EQ(window.ControlState(ControlId::kKeepAspectCheck), 0);
  EXPECT_EQ(window.progress_bar()->minimum(), 0);
  EXPECT_EQ(window.progress_bar()->maximum(), 10000);
  EXPECT_EQ(window.progress_bar()->value(), 0);
  EXPECT_FALSE(window.progress_bar()->isTextVisible());
  // The view has no image yet: it keeps its creation size, and the content
  // is the view and its margin.
  EXPECT_EQ(window.ControlGeometry(ControlId::kPreviewView),
            QRect(5, 5, 290, 340));
  EXPECT_EQ(window.preview_area()->Content()->size(), QSize(295, 345));
}

TEST(MainWindowTest, StartUpLayoutAt600x400) {
  MainWindow window;
  window.ApplyLayout();
  EXPECT_EQ(window.ControlGeometry(ControlId::kProgressBar),
            QRect(220, 10, 370, 20));
  EXPECT_EQ(window.ControlGeometry(ControlId::kMainSplitter),
            QRect(220, 40, 370, 350));
  EXPECT_EQ(window.ControlGeometry(ControlId::kCreditLink),
            QRect(10, 370, 200, 20));
  QWidget* area = window.preview_area();
  QWidget* code = window.code_view();
  EXPECT_EQ(area->width(), 370);
  EXPECT_EQ(code->width(), 370);
  EXPECT_EQ(WindowTop(window, area), 40);
  EXPECT_EQ(WindowBottom(window, area), 211);
  EXPECT_EQ(window.main_splitter()->DividerTop() + 40, 212);
  EXPECT_EQ(WindowTop(window, code), 219);
  EXPECT_EQ(WindowBottom(window, code), 389);
  EXPECT_EQ(window.preview_area()->frameWidth(), 2);
  EXPECT_EQ(window.code_view()->frameWidth(), 2);
  // The left column never moves.
  EXPECT_EQ(window.ControlGeometry(ControlId::kSaveButton),
            QRect(10, 170, 200, 30));
}

TEST(MainWindowTest, LayoutFollowsTheWindowSize) {
  MainWindow window;
  window.ApplyLayout();
  QSignalSpy sizes(&window, &MainWindow::SizeChanged);
  ResizeClient(window, 800, 600);
  ASSERT_GE(sizes.count(), 1);
  EXPECT_EQ(sizes.last().at(0).toInt(), 800);
  EXPECT_EQ(sizes.last().at(1).toInt(), 600);
  EXPECT_EQ(window.ControlGeometry(ControlId::kProgressBar).width(), 570);
  EXPECT_EQ(window.ControlGeometry(ControlId::kMainSplitter).size(),
            QSize(570, 550));
  EXPECT_EQ(window.code_view()->height(), 271);
  EXPECT_EQ(window.preview_area()->height(), 272);
  EXPECT_EQ(window.ControlGeometry(ControlId::kCreditLink).y(), 570);

  ResizeClient(window, 200, 40);
  EXPECT_EQ(window.ControlGeometry(ControlId::kProgressBar).width(), 0);
  EXPECT_EQ(window.ControlGeometry(ControlId::kMainSplitter).size(),
            QSize(0, 0));
  EXPECT_EQ(window.preview_area()->size(), QSize(0, 0));
  EXPECT_EQ(window.code_view()->size(), QSize(0, 0));
  EXPECT_EQ(window.ControlGeometry(ControlId::kCreditLink).y(), 10);
}

TEST(MainWindowTest, DraggedDivisionIsKeptAcrossSizes) {
  MainWindow window;
  window.ApplyLayout();
  PaneSplitter* splitter = window.main_splitter();
  QSignalSpy divided(&window, &MainWindow::SplitterDivided);
  DragDivider(splitter, 100);
  EXPECT_GE(divided.count(), 1);
  EXPECT_EQ(window.preview_area()->height(), 100);
  EXPECT_EQ(window.code_view()->height(), 243);
  EXPECT_DOUBLE_EQ(splitter->Proportion(), 343.0 / 243.0);

  ResizeClient(window, 600, 500);
  EXPECT_EQ(window.code_view()->height(), 313);
  EXPECT_EQ(window.preview_area()->height(), 130);

  DragDivider(splitter, 5000);  // past the bottom
  EXPECT_EQ(window.code_view()->height(), 0);
  EXPECT_EQ(window.preview_area()->height(), 443);
  for (QSize size : {QSize(800, 700), QSize(600, 300), QSize(700, 900)}) {
    ResizeClient(window, size.width(), size.height());
    EXPECT_EQ(window.code_view()->height(), 0) << size.height();
    EXPECT_EQ(window.preview_area()->height(), size.height() - 57);
  }
}

TEST(MainWindowTest, FieldsTakeDigitsAndReportOnlyUserEdits) {
  MainWindow window;
  NumericField* field = window.width_field();
  QSignalSpy changed(&window, &MainWindow::FieldTextChanged);
  field->setFocus();
  field->end(false);
  QTest::keyClicks(field, "4a-5 ");
  EXPECT_EQ(window.ControlText(ControlId::kWidthField), "12245");
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0).at(0).value<ControlId>(), ControlId::kWidthField);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(changed.count(), 3);

  // "$" and "%" numbers cannot be typed but can be pasted, which is an edit.
  QApplication::clipboard()->setText("$7A");
  field->selectAll();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window.ControlText(ControlId::kWidthField), "$7A");
  EXPECT_EQ(changed.count(), 4);

  // The program may write anything, and writing reports nothing.
  window.SetControlText(ControlId::kZoomField, "-10");
  window.SetControlText(ControlId::kHeightField, "77");
  EXPECT_EQ(window.ControlText(ControlId::kZoomField), "-10");
  EXPECT_EQ(changed.count(), 4);
}

TEST(MainWindowTest, TabWalksTheControlsInOrderAndFieldsReportFocus) {
  MainWindow window;
  window.ApplyLayout();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QSignalSpy gained(&window, &MainWindow::FieldFocusGained);
  QSignalSpy lost(&window, &MainWindow::FieldFocusLost);
  window.load_button()->setFocus();
  // The sixteen keep their order; the options follow "save code ...".
  // The frame rows are greyed out for a still picture, and Tab passes them.
  const char* order[] = {"WidthField",    "HeightField",  "KeepAspectCheck",
                         "ZoomOutButton", "ZoomInButton", "ZoomField",
                         "SaveButton",    "FormatCombo",  "ThresholdField",
                         "DitherCombo",   "InvertCheck",  "BackgroundCombo",
                         "RotateCombo",   "MirrorCombo",  "LayoutCombo",
                         "NameField",     "ProgmemCheck", "PackCheck",
                         "PreviewArea",   "CodeView",     "LoadButton"};
  for (const char* name : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "CodeView");
  for (const char* name : {"PreviewArea", "PackCheck"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                    Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
  }
  // Width, height and zoom field each gained and lost the focus once.
  EXPECT_EQ(gained.count(), 3);
  EXPECT_EQ(lost.count(), 3);
  EXPECT_EQ(gained.at(2).at(0).value<ControlId>(), ControlId::kZoomField);
}

// Whether the screen shows the focus mark on a framed control: a line in the
// highlight colour along the inside of its frame, on all four sides. The
// window's painted pixels are read, not a fresh rendering, so a mark that
// is never repainted does not count.
bool FocusMarkShown(QWidget* control) {
  QWidget* window = control->window();
  const QPoint at = control->mapTo(window, QPoint(0, 0));
  const QImage shot = window->screen()
                          ->grabWindow(window->winId(), at.x(), at.y(),
                                       control->width(), control->height())
                          .toImage();
  const QRgb mark = control->palette().color(QPalette::Highlight).rgb();
  const int w = shot.width();
  const int h = shot.height();
  return shot.pixel(1, h / 2) == mark && shot.pixel(w - 2, h / 2) == mark &&
         shot.pixel(w / 2, 1) == mark && shot.pixel(w / 2, h - 2) == mark;
}

TEST(MainWindowTest, TabShowsAFocusMarkOnThePreviewAreaAndTheCodeView) {
  MainWindow window;
  window.ApplyLayout();
  window.SetCodeText("static uint8_t x;\r\n");
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* area = window.preview_area();
  QWidget* code = window.code_view();
  // The last option a still picture has comes right before the preview.
  window.options_panel()->pack_check()->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(FocusMarkShown(area));
  EXPECT_FALSE(FocusMarkShown(code));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), area);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FocusMarkShown(area); }, 2000));
  EXPECT_FALSE(FocusMarkShown(code));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), code);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FocusMarkShown(code); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FocusMarkShown(area); }, 2000));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), window.load_button());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FocusMarkShown(code); }, 2000));
}

TEST(MainWindowTest, ButtonsCheckBoxAndCloseReport) {
  MainWindow window;
  QSignalSpy pressed(&window, &MainWindow::ButtonPressed);
  QTest::mouseClick(window.zoom_in_button(), Qt::LeftButton);
  window.save_button()->setFocus();
  QTest::keyClick(window.save_button(), Qt::Key_Space);
  ASSERT_EQ(pressed.count(), 2);
  EXPECT_EQ(pressed.at(0).at(0).value<ControlId>(), ControlId::kZoomInButton);
  EXPECT_EQ(pressed.at(1).at(0).value<ControlId>(), ControlId::kSaveButton);

  QSignalSpy toggled(&window, &MainWindow::CheckToggled);
  window.keep_aspect_check()->setChecked(true);  // the program: no report
  EXPECT_EQ(toggled.count(), 0);
  QTest::mouseClick(window.keep_aspect_check(), Qt::LeftButton, {},
                    QPoint(5, 10));
  EXPECT_EQ(toggled.count(), 1);
  EXPECT_EQ(window.ControlState(ControlId::kKeepAspectCheck), 0);

  QSignalSpy close(&window, &MainWindow::CloseRequested);
  window.close();
  EXPECT_EQ(close.count(), 1);
  EXPECT_TRUE(window.isVisible());
}

TEST(MainWindowTest, CreditLinkHoversBlueAndClicksOnRelease) {
  MainWindow window;
  LinkLabel* link = window.credit_link();
  EXPECT_EQ(link->TextColor(), QColor(0, 0, 0));
  EXPECT_FALSE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5),
                    link->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->TextColor(), QColor(0, 0, 255));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->TextColor(), QColor(0, 0, 0));

  QSignalSpy clicked(&window, &MainWindow::LinkClicked);
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicked.count(), 1);
  // Released outside the label: no click.
  SendMouse(link, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  SendMouse(link, QEvent::MouseButtonRelease, {5, 50}, Qt::LeftButton);
  QTest::mouseClick(link, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicked.count(), 1);
}

TEST(MainWindowTest, UnknownControlsAreIgnored) {
  MainWindow window;
  const ControlId bad = static_cast<ControlId>(16);
  window.SetControlText(bad, "x");
  window.ResizeControl(bad, 1, 2, 3, 4);
  EXPECT_EQ(window.ControlText(bad), "");
  EXPECT_EQ(window.ControlGeometry(bad), QRect());
  EXPECT_EQ(window.ControlState(ControlId::kWidthField), 0);
  window.ResizeControl(ControlId::kLoadButton, MainWindow::kKeep, 20, -5,
                       MainWindow::kKeep);
  EXPECT_EQ(window.ControlGeometry(ControlId::kLoadButton),
            QRect(10, 20, 0, 30));
}

}  // namespace
}  // namespace pixtrate

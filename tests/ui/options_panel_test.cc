// SPDX-License-Identifier: MIT
// The options panel in the window's left column: where its rows lie, that
// they stay above the credit link and scroll into view at every window
// size, what they show, and what they report. Run: ctest -L ui
#include "ui/options_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"
#include "core/image/turn.h"
#include "ui/main_window.h"
#include "ui/numeric_field.h"

namespace pixtrate {
namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QRect InWindow(MainWindow& window, const QWidget* control) {
  return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

bool ItemEnabled(const QComboBox* combo, const QString& text) {
  const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
  return model->item(combo->findText(text))->isEnabled();
}

// The part of the window where the panel shows its rows.
QRect ShownPart(MainWindow& window, OptionsPanel& panel) {
  return QRect(panel.viewport()->mapTo(&window, QPoint(0, 0)),
               panel.viewport()->size());
}

TEST(OptionsPanelTest, RowsLieInTheColumnUnderTheSaveButton) {
  MainWindow window;
  window.ApplyLayout();
  ASSERT_EQ(window.size(), QSize(600, 400));
  OptionsPanel& panel = *window.options_panel();
  // Rows of 20 pixels, 22 apart, from 8 below the save button, controls 95
  // wide so that a scroll bar has room beside them.
  const auto row = [](int i) { return 208 + 22 * i; };
  struct Expected {
    const char* name;
    QRect geometry;
    const char* text;
  };
  const Expected table[] = {
      {"FormatLabel", {10, row(0), 100, 20}, "format:"},
      {"FormatCombo", {110, row(0), 95, 20}, "mono"},
      {"ThresholdLabel", {10, row(1), 100, 20}, "threshold:"},
      {"ThresholdField", {110, row(1), 95, 20}, "128"},
      {"DitherLabel", {10, row(2), 100, 20}, "dithering:"},
      {"DitherCombo", {110, row(2), 95, 20}, "none"},
      {"InvertCheck", {10, row(3), 195, 20}, "invert"},
      {"BackgroundLabel", {10, row(4), 100, 20}, "background:"},
      {"BackgroundCombo", {110, row(4), 95, 20}, "none"},
      {"RotateLabel", {10, row(5), 100, 20}, "rotate:"},
      {"RotateCombo", {110, row(5), 95, 20}, "0"},
      {"MirrorLabel", {10, row(6), 100, 20}, "mirror:"},
      {"MirrorCombo", {110, row(6), 95, 20}, "none"},
      {"LayoutLabel", {10, row(7), 100, 20}, "layout:"},
      {"LayoutCombo", {110, row(7), 95, 20}, "pixtrate"},
      {"NameLabel", {10, row(8), 100, 20}, "name:"},
      {"NameField", {110, row(8), 95, 20}, "imageData"},
      {"ProgmemCheck", {10, row(9), 195, 20}, "PROGMEM"},
      {"PackCheck", {10, row(10), 195, 20}, "pack"},
      {"FrameLabel", {10, row(11), 100, 20}, "frame:"},
      {"FrameSpin", {110, row(11), 95, 20}, "1 of 1"},
      {"AllFramesCheck", {10, row(12), 195, 20}, "save every frame"},
  };
  const QRect save = window.ControlGeometry(ControlId::kSaveButton);
  ASSERT_EQ(save.bottom() + 1, 200);
  std::vector<QRect> placed;
  for (const Expected& want : table) {
    SCOPED_TRACE(want.name);
    auto* control = window.findChild<QWidget*>(want.name);
    ASSERT_NE(control, nullptr);
    const QRect at = InWindow(window, control);
    if (qobject_cast<QComboBox*>(control) != nullptr) {
      // A list whose longest name needs more room reaches further left
      // (ClosedListsShowTheirNamesWhole); its right edge and row stay.
      QRect wider = want.geometry;
      wider.setLeft(std::min(wider.left(), at.left()));
      EXPECT_EQ(at, wider);
    } else {
      EXPECT_EQ(at, want.geometry);
    }
    EXPECT_GT(at.top(), save.bottom());
    for (const QRect& earlier : placed) {
      if (at.top() != earlier.top()) {
        EXPECT_FALSE(at.intersects(earlier));
      }
    }
    placed.push_back(at);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* field = qobject_cast<QLineEdit*>(control)) text = field->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      text = combo->currentText();
    }
    if (auto* check = qobject_cast<QCheckBox*>(control)) text = check->text();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) text = spin->text();
    EXPECT_EQ(text.toStdString(), want.text);
  }
  EXPECT_FALSE(panel.invert_check()->isChecked());
  EXPECT_TRUE(panel.progmem_check()->isChecked());
  EXPECT_FALSE(panel.pack_check()->isChecked());
  // A still picture has one frame: the frame rows are greyed out.
  EXPECT_FALSE(panel.frame_spin()->isEnabled());
  EXPECT_FALSE(panel.all_frames_check()->isEnabled());
  // The lists are the tables, each item with its help line on hover.
  QStringList formats, dithers, backgrounds, mono_layouts;
  for (const auto& row : FormatTable()) formats << Text(row.name);
  for (const auto& row : DitherTable()) dithers << Text(row.name);
  for (const auto& row : BackgroundTable()) backgrounds << Text(row.name);
  for (BitLayout layout : FormatOf(PixelFormat::kMono).Layouts()) {
    mono_layouts << Text(NameOf(layout));
  }
  EXPECT_EQ(Items(panel.format_combo()), formats);
  EXPECT_EQ(Items(panel.dither_combo()), dithers);
  EXPECT_EQ(Items(panel.background_combo()), backgrounds);
  EXPECT_EQ(Items(panel.layout_combo()), mono_layouts);
  EXPECT_EQ(panel.format_combo()->itemData(2, Qt::ToolTipRole).toString(),
            Text(FormatTable()[2].help));
  EXPECT_EQ(panel.layout_combo()->itemData(3, Qt::ToolTipRole).toString(),
            Text(LayoutOf(BitLayout::kPages).help));
  EXPECT_FALSE(panel.NameRefused());
}

// Each closed list shows every one of its names whole, at the window's
// default width as at any other (the left column does not grow), and the
// box stays clear of its label's text and of the scroll bar's room.
TEST(OptionsPanelTest, ClosedListsShowTheirNamesWhole) {
  MainWindow window;
  window.ApplyLayout();
  OptionsPanel& panel = *window.options_panel();
  const QList<QComboBox*> combos = panel.findChildren<QComboBox*>();
  ASSERT_GE(combos.size(), 5);
  for (QComboBox* combo : combos) {
    SCOPED_TRACE(combo->objectName().toStdString());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field = combo->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
      EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)),
                field.width())
          << combo->itemText(i).toStdString() << " is cut";
    }
    EXPECT_EQ(InWindow(window, combo).right(), 204);
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
      if (label->y() != combo->y()) continue;
      const int text_end =
          label->x() + label->fontMetrics().horizontalAdvance(label->text());
      EXPECT_GT(combo->x(), text_end) << label->text().toStdString();
    }
  }
}

// At every size the panel ends 10 pixels above the credit link and never
// lies over one of the sixteen controls; where its rows do not fit it
// scrolls, and each row that Tab reaches is brought into view.
TEST(OptionsPanelTest, NeverUnderTheLinkAndEveryRowReachableAtAnySize) {
  MainWindow window;
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  OptionsPanel& panel = *window.options_panel();
  for (const QSize size : {QSize(600, 400), QSize(450, 300), QSize(600, 600),
                           QSize(500, 330), QSize(300, 200)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" +
                 std::to_string(size.height()));
    window.resize(size);
    window.ApplyLayout();
    QApplication::processEvents();
    const QRect link = window.ControlGeometry(ControlId::kCreditLink);
    const QRect shown = ShownPart(window, panel);
    EXPECT_EQ(panel.geometry().top(), 208);
    EXPECT_EQ(panel.geometry().bottom() + 1, std::max(208, link.top() - 10));
    for (int id = 0; id < kControlCount; ++id) {
      QWidget* other = window.Control(static_cast<ControlId>(id));
      EXPECT_FALSE(InWindow(window, &panel).intersects(InWindow(window, other)))
          << "over " << other->objectName().toStdString();
    }
    if (panel.height() < OptionsPanel::kRowHeight) continue;
    EXPECT_EQ(panel.verticalScrollBar()->isVisible(),
              panel.height() < panel.RowsHeight());
    window.save_button()->setFocus();
    panel.ShowFrame(0, 3);  // an animation: every row takes the focus
    for (QWidget* control : panel.TabOrder()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), control);
      EXPECT_TRUE(shown.contains(InWindow(window, control)))
          << control->objectName().toStdString() << " out of view";
    }
  }
}

TEST(OptionsPanelTest, ShowsOptionsAndReportsOnlyTheUsersChanges) {
  MainWindow window;
  OptionsPanel& panel = *window.options_panel();
  std::vector<std::string> reports;
  const auto report = [&](std::string what) { reports.push_back(what); };
  QObject::connect(&panel, &OptionsPanel::FormatChosen, [&](PixelFormat f) {
    report("format " + std::string(NameOf(f)));
  });
  QObject::connect(
      &panel, &OptionsPanel::ThresholdEdited,
      [&](const QString& t) { report("threshold " + t.toStdString()); });
  QObject::connect(&panel, &OptionsPanel::DitherChosen, [&](Dither d) {
    report("dither " + std::string(NameOf(d)));
  });
  QObject::connect(&panel, &OptionsPanel::InvertToggled,
                   [&](bool on) { report(on ? "invert" : "no invert"); });
  QObject::connect(&panel, &OptionsPanel::BackgroundChosen, [&](Background b) {
    report("background " + std::string(NameOf(b)));
  });
  QObject::connect(&panel, &OptionsPanel::LayoutChosen, [&](BitLayout l) {
    report("layout " + std::string(NameOf(l)));
  });
  QObject::connect(&panel, &OptionsPanel::NameEdited, [&](const QString& n) {
    report("name " + n.toStdString());
  });
  QObject::connect(&panel, &OptionsPanel::StorageToggled, [&](Storage s) {
    report("storage " + std::string(NameOf(s)));
  });

  OutputOptions shown;
  shown.threshold = 77;
  shown.dither = Dither::kBayer;
  shown.invert = true;
  shown.background = Background::kBlack;
  shown.layout = BitLayout::kSprite;
  shown.name = "ship";
  shown.storage = Storage::kConst;
  panel.Show(shown);
  EXPECT_TRUE(reports.empty()) << "Show() reported " << reports.front();
  EXPECT_EQ(panel.threshold_field()->text(), "77");
  EXPECT_EQ(panel.dither_combo()->currentText(), "bayer");
  EXPECT_TRUE(panel.invert_check()->isChecked());
  EXPECT_EQ(panel.background_combo()->currentText(), "black");
  EXPECT_EQ(panel.layout_combo()->currentText(), "sprite");
  EXPECT_EQ(panel.name_field()->text(), "ship");
  EXPECT_FALSE(panel.progmem_check()->isChecked());

  // The threshold takes digits only, like the size fields.
  panel.threshold_field()->selectAll();
  QTest::keyClicks(panel.threshold_field(), "9x");
  QTest::keyClick(panel.dither_combo(), Qt::Key_Home);
  QTest::mouseClick(panel.invert_check(), Qt::LeftButton, {}, QPoint(5, 10));
  QTest::keyClick(panel.background_combo(), Qt::Key_Up);
  QTest::keyClick(panel.layout_combo(), Qt::Key_Up);
  panel.name_field()->selectAll();
  QTest::keyClicks(panel.name_field(), "a");
  panel.progmem_check()->setFocus();
  QTest::keyClick(panel.progmem_check(), Qt::Key_Space);
  QTest::keyClick(panel.format_combo(), Qt::Key_Down);
  EXPECT_EQ(reports,
            (std::vector<std::string>{
                "threshold 9", "dither none", "no invert", "background white",
                "layout pages", "name a", "storage progmem", "format grey2"}));
}

// The rows that turn the picture, pack it and step through its frames
// report each through its own signal, with the value the user chose, and
// never when the program shows a value.
TEST(OptionsPanelTest, TurnPackAndFrameRowsReportOnlyTheUsersChanges) {
  MainWindow window;
  OptionsPanel& panel = *window.options_panel();
  std::vector<std::string> reports;
  const auto report = [&](std::string what) { reports.push_back(what); };
  QObject::connect(&panel, &OptionsPanel::RotationChosen, [&](Rotation r) {
    report("rotate " + std::string(NameOf(r)));
  });
  QObject::connect(&panel, &OptionsPanel::MirrorChosen, [&](Mirror m) {
    report("mirror " + std::string(NameOf(m)));
  });
  QObject::connect(&panel, &OptionsPanel::PackToggled,
                   [&](bool on) { report(on ? "pack" : "no pack"); });
  QObject::connect(&panel, &OptionsPanel::FrameChosen, [&](int index) {
    report("frame " + std::to_string(index));
  });
  QObject::connect(&panel, &OptionsPanel::AllFramesToggled, [&](bool all) {
    report(all ? "every frame" : "one frame");
  });

  panel.ShowTurn(Turn{Rotation::k180, Mirror::kHorizontal});
  panel.ShowFrame(1, 3);
  EXPECT_TRUE(reports.empty()) << "showing reported " << reports.front();
  EXPECT_EQ(panel.rotate_combo()->currentText(), "180");
  EXPECT_EQ(panel.mirror_combo()->currentText(), "horizontal");
  EXPECT_EQ(panel.frame_spin()->text(), "2 of 3");

  QTest::keyClick(panel.rotate_combo(), Qt::Key_Down);
  QTest::keyClick(panel.mirror_combo(), Qt::Key_End);
  panel.pack_check()->setFocus();
  QTest::keyClick(panel.pack_check(), Qt::Key_Space);
  QTest::keyClick(panel.frame_spin(), Qt::Key_Up);
  panel.all_frames_check()->setFocus();
  QTest::keyClick(panel.all_frames_check(), Qt::Key_Space);
  EXPECT_EQ(reports,
            (std::vector<std::string>{"rotate 270", "mirror vertical", "pack",
                                      "frame 2", "every frame"}));
}

// The format decides what the other rows offer: its layouts, its default
// first, and the threshold, Bayer and invert only where it takes them.
TEST(OptionsPanelTest, TheFormatDecidesWhatTheRowsOffer) {
  MainWindow window;
  OptionsPanel& panel = *window.options_panel();
  for (const FormatRow& format : FormatTable()) {
    SCOPED_TRACE(std::string(format.name));
    OutputOptions options;
    ChooseFormat(options, format.value);
    panel.Show(options);
    QStringList layouts;
    for (BitLayout layout : format.Layouts()) layouts << Text(NameOf(layout));
    EXPECT_EQ(Items(panel.layout_combo()), layouts);
    EXPECT_EQ(panel.layout_combo()->currentText(), layouts.front());
    EXPECT_EQ(panel.format_combo()->currentText(), Text(format.name));
    EXPECT_EQ(panel.threshold_field()->isEnabled(), format.takes_threshold);
    EXPECT_EQ(panel.invert_check()->isEnabled(), format.takes_invert);
    EXPECT_EQ(ItemEnabled(panel.dither_combo(), "bayer"),
              format.Takes(Dither::kBayer));
    EXPECT_TRUE(ItemEnabled(panel.dither_combo(), "floyd-steinberg"));
  }
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// The options panel in the window's left column: where its rows lie, what
// they show, and what they report. Run: ctest -L ui
#include "ui/options_panel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "ui/main_window.h"
#include "ui/numeric_field.h"

namespace pixtrate {
namespace {

QRect InWindow(MainWindow& window, const QWidget* control) {
  return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

TEST(OptionsPanelTest, RowsFitBetweenTheSaveButtonAndTheLinkAt600x400) {
  MainWindow window;
  window.ApplyLayout();
  ASSERT_EQ(window.size(), QSize(600, 400));
  OptionsPanel& panel = *window.options_panel();
  // Seven rows of 20 pixels, 22 apart, from 8 below the save button.
  const auto row = [](int i) { return 208 + 22 * i; };
  struct Expected {
    const char* name;
    QRect geometry;
    const char* text;
  };
  const Expected table[] = {
      {"ThresholdLabel", {10, row(0), 100, 20}, "threshold:"},
      {"ThresholdField", {110, row(0), 100, 20}, "128"},
      {"DitherLabel", {10, row(1), 100, 20}, "dithering:"},
      {"DitherCombo", {110, row(1), 100, 20}, "none"},
      {"InvertCheck", {10, row(2), 200, 20}, "invert"},
      {"BackgroundLabel", {10, row(3), 100, 20}, "background:"},
      {"BackgroundCombo", {110, row(3), 100, 20}, "none"},
      {"LayoutLabel", {10, row(4), 100, 20}, "layout:"},
      {"LayoutCombo", {110, row(4), 100, 20}, "pixtrate"},
      {"NameLabel", {10, row(5), 100, 20}, "name:"},
      {"NameField", {110, row(5), 100, 20}, "imageData"},
      {"ProgmemCheck", {10, row(6), 200, 20}, "PROGMEM"},
  };
  const QRect save = window.ControlGeometry(ControlId::kSaveButton);
  const QRect link = window.ControlGeometry(ControlId::kCreditLink);
  ASSERT_EQ(save.bottom() + 1, 200);
  ASSERT_EQ(link.top(), 370);
  std::vector<QRect> placed;
  for (const Expected& want : table) {
    SCOPED_TRACE(want.name);
    auto* control = window.findChild<QWidget*>(want.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    const QRect at = InWindow(window, control);
    EXPECT_EQ(at, want.geometry);
    EXPECT_GT(at.top(), save.bottom());
    EXPECT_LT(at.bottom(), link.top());
    // Nothing of the panel lies over one of the sixteen controls.
    for (int id = 0; id < kControlCount; ++id) {
      QWidget* other = window.Control(static_cast<ControlId>(id));
      EXPECT_FALSE(at.intersects(InWindow(window, other)))
          << "over " << other->objectName().toStdString();
    }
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
    EXPECT_EQ(text.toStdString(), want.text);
  }
  EXPECT_FALSE(panel.invert_check()->isChecked());
  EXPECT_TRUE(panel.progmem_check()->isChecked());
  EXPECT_EQ(Items(panel.dither_combo()),
            (QStringList{"none", "floyd-steinberg", "atkinson", "bayer"}));
  EXPECT_EQ(Items(panel.background_combo()),
            (QStringList{"none", "white", "black"}));
  EXPECT_EQ(Items(panel.layout_combo()),
            (QStringList{"pixtrate", "xbm", "msb-rows", "pages", "sprite"}));
  EXPECT_FALSE(panel.NameRefused());
}

TEST(OptionsPanelTest, ShowsOptionsAndReportsOnlyTheUsersChanges) {
  MainWindow window;
  OptionsPanel& panel = *window.options_panel();
  std::vector<std::string> reports;
  const auto report = [&](std::string what) { reports.push_back(what); };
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
  EXPECT_EQ(reports,
            (std::vector<std::string>{"threshold 9", "dither none", "no invert",
                                      "background white", "layout pages",
                                      "name a", "storage progmem"}));
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "ui/options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <string>

#include "ui/numeric_field.h"

namespace pixtrate {
namespace {

// Seven rows of 20 pixels fit between the save button and the credit link
// only 22 pixels apart: the first 8 below the button, the last ending at
// 208 + 6 * 22 + 20 = 360, 10 above the link.
constexpr int kRowPitch = 22;
constexpr int kRowHeight = 20;
constexpr int kLabelX = 10;
constexpr int kControlX = 110;
constexpr int kColumnWidth = 100;

// Rows, top to bottom; also the Tab order.
enum Row {
  kThresholdRow,
  kDitherRow,
  kInvertRow,
  kBackgroundRow,
  kLayoutRow,
  kNameRow,
  kProgmemRow,
  kRowCount
};

static_assert(OptionsPanel::kGeometry.height() ==
              (kRowCount - 1) * kRowPitch + kRowHeight);

// Geometry in the panel, whose x is the window's.
QRect LabelRect(int row) {
  return {kLabelX, row * kRowPitch, kColumnWidth, kRowHeight};
}
QRect ControlRect(int row) {
  return LabelRect(row).translated(kControlX - kLabelX, 0);
}
// A check box carries its own text, as "keep the aspect ratio" above does.
QRect CheckRect(int row) {
  QRect rect = LabelRect(row);
  rect.setWidth(kControlX + kColumnWidth - kLabelX);
  return rect;
}

// A combo box whose shown text ends in "..." where it is too long for the
// 100-pixel column ("floyd-steinberg" in most fonts); the list shows it
// whole.
class ElidingComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(
        option.currentText, Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A light red behind the text of a refused name, in any colour scheme.
const QColor kRefusedBase(255, 205, 205);
const QColor kRefusedText(0, 0, 0);

// What each value is for, shown on hover in the lists, in the order of
// the enums.
constexpr const char* kDitherTips[] = {
    "one threshold for every pixel",
    "Floyd-Steinberg error diffusion: smooth shades for photos",
    "Atkinson error diffusion: more contrast, lighter shades",
    "an 8 x 8 Bayer matrix: an even pattern that suits animations",
};
constexpr const char* kBackgroundTips[] = {
    "the colour alone counts, however transparent the pixel",
    "transparent pixels are laid over white",
    "transparent pixels are laid over black",
};
constexpr const char* kLayoutTips[] = {
    "width and height, then one bit stream; read by pixtrate_image.h",
    "rows padded to bytes, left pixel in bit 0: u8g2 drawXBMP, Adafruit GFX "
    "drawXBitmap",
    "rows padded to bytes, left pixel in bit 7: Adafruit GFX drawBitmap",
    "vertical bytes, 8 rows to a page: SSD1306, SH1106 and PCD8544 buffers",
    "width and height bytes, then pages: Arduboy Sprites; sides up to 255",
};

const QString kNameTip = QStringLiteral(
    "The array's name: letters, digits and _, not starting with a digit, "
    "and no keyword of C or C++.");
const QString kLayoutTip =
    QStringLiteral("How the bits are arranged for a display library.");

}  // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OptionsPanel"));
  setGeometry(kGeometry);

  MakeLabel("ThresholdLabel", kThresholdRow, "threshold:");
  threshold_field_ = new NumericField(this);
  threshold_field_->setObjectName(QStringLiteral("ThresholdField"));
  threshold_field_->setGeometry(ControlRect(kThresholdRow));
  threshold_field_->setToolTip(QStringLiteral(
      "0 to 255: a pixel is light when red + green + blue is above three "
      "times this number."));
  connect(threshold_field_, &NumericField::textEdited, this,
          &OptionsPanel::ThresholdEdited);

  MakeLabel("DitherLabel", kDitherRow, "dithering:");
  dither_combo_ =
      MakeCombo("DitherCombo", kDitherRow, DitherNames(), kDitherTips);
  dither_combo_->setToolTip(QStringLiteral(
      "Shades with patterns of dark and light pixels instead of one "
      "threshold."));
  // activated(), unlike currentIndexChanged(), comes only from the user.
  connect(dither_combo_, &QComboBox::activated, this,
          [this](int index) { emit DitherChosen(static_cast<Dither>(index)); });

  invert_check_ = new QCheckBox(QStringLiteral("invert"), this);
  invert_check_->setObjectName(QStringLiteral("InvertCheck"));
  invert_check_->setGeometry(CheckRect(kInvertRow));
  invert_check_->setToolTip(QStringLiteral("Dark and light swap."));
  connect(invert_check_, &QCheckBox::clicked, this,
          &OptionsPanel::InvertToggled);

  MakeLabel("BackgroundLabel", kBackgroundRow, "background:");
  background_combo_ = MakeCombo("BackgroundCombo", kBackgroundRow,
                                BackgroundNames(), kBackgroundTips);
  background_combo_->setToolTip(QStringLiteral(
      "What transparent pixels are laid over; none: their colour alone "
      "counts."));
  connect(background_combo_, &QComboBox::activated, this, [this](int index) {
    emit BackgroundChosen(static_cast<Background>(index));
  });

  MakeLabel("LayoutLabel", kLayoutRow, "layout:");
  layout_combo_ =
      MakeCombo("LayoutCombo", kLayoutRow, LayoutNames(), kLayoutTips);
  layout_combo_->setToolTip(kLayoutTip);
  connect(layout_combo_, &QComboBox::activated, this, [this](int index) {
    emit LayoutChosen(static_cast<BitLayout>(index));
  });

  MakeLabel("NameLabel", kNameRow, "name:");
  name_field_ = new QLineEdit(this);
  name_field_->setObjectName(QStringLiteral("NameField"));
  name_field_->setGeometry(ControlRect(kNameRow));
  name_field_->setToolTip(kNameTip);
  connect(name_field_, &QLineEdit::textEdited, this, &OptionsPanel::NameEdited);

  progmem_check_ = new QCheckBox(QStringLiteral("PROGMEM"), this);
  progmem_check_->setObjectName(QStringLiteral("ProgmemCheck"));
  progmem_check_->setGeometry(CheckRect(kProgmemRow));
  progmem_check_->setToolTip(QStringLiteral(
      "Puts the array into the flash of an AVR. Leave it out for chips that "
      "read their flash as memory (ESP32, ARM, RP2040)."));
  connect(progmem_check_, &QCheckBox::clicked, this, [this](bool checked) {
    emit StorageToggled(checked ? Storage::kProgmem : Storage::kConst);
  });

  tab_order_ = {threshold_field_,  dither_combo_, invert_check_,
                background_combo_, layout_combo_, name_field_,
                progmem_check_};
  for (size_t i = 0; i + 1 < tab_order_.size(); ++i) {
    setTabOrder(tab_order_[i], tab_order_[i + 1]);
  }
  Show(OutputOptions());
}

QLabel* OptionsPanel::MakeLabel(const char* name, int row, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), this);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(LabelRect(row));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QComboBox* OptionsPanel::MakeCombo(const char* name, int row,
                                   std::span<const std::string_view> items,
                                   std::span<const char* const> tips) {
  auto* combo = new ElidingComboBox(this);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setGeometry(ControlRect(row));
  for (size_t i = 0; i < items.size(); ++i) {
    combo->addItem(Text(items[i]));
    if (i < tips.size()) {
      combo->setItemData(static_cast<int>(i), QString::fromLatin1(tips[i]),
                         Qt::ToolTipRole);
    }
  }
  return combo;
}

void OptionsPanel::Show(const OutputOptions& options) {
  SetThresholdText(std::to_string(options.threshold));
  dither_combo_->setCurrentIndex(static_cast<int>(options.dither));
  invert_check_->setChecked(options.invert);
  background_combo_->setCurrentIndex(static_cast<int>(options.background));
  layout_combo_->setCurrentIndex(static_cast<int>(options.layout));
  name_field_->setText(Text(options.name));
  ShowNameProblem({});
  progmem_check_->setChecked(options.storage == Storage::kProgmem);
}

void OptionsPanel::SetThresholdText(std::string_view text) {
  threshold_field_->setText(Text(text));
}

void OptionsPanel::ShowNameProblem(std::string_view reason) {
  name_refused_ = !reason.empty();
  if (!name_refused_) {
    name_field_->setPalette(QPalette());
    name_field_->setToolTip(kNameTip);
    return;
  }
  QPalette refused = name_field_->palette();
  refused.setColor(QPalette::Base, kRefusedBase);
  refused.setColor(QPalette::Text, kRefusedText);
  name_field_->setPalette(refused);
  name_field_->setToolTip(QStringLiteral("Not used: %1. The code keeps "
                                         "the last good name.")
                              .arg(Text(reason)));
}

void OptionsPanel::ShowLayoutProblem(std::string_view reason) {
  layout_combo_->setToolTip(reason.empty() ? kLayoutTip : Text(reason));
}

}  // namespace pixtrate

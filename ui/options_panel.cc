// SPDX-License-Identifier: MIT
#include "ui/options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <string>

#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"
#include "core/image/turn.h"
#include "ui/numeric_field.h"

namespace pixtrate {
namespace {

constexpr int kLabelX = 10;
constexpr int kControlX = 110;
constexpr int kLabelWidth = 100;
// The controls end 15 pixels short of the column's edge, where the scroll
// bar appears when the rows do not fit.
constexpr int kControlWidth = 95;

// Rows, top to bottom; also the Tab order. The format comes first: it
// decides which of the others apply.
// The picture's rows come first (how it is decided, how it is turned),
// then the code's, then the frames of an animation.
enum Row {
  kFormatRow,
  kThresholdRow,
  kDitherRow,
  kInvertRow,
  kBackgroundRow,
  kRotateRow,
  kMirrorRow,
  kLayoutRow,
  kNameRow,
  kProgmemRow,
  kPackRow,
  kFrameRow,
  kAllFramesRow,
  kRowCount
};

QRect LabelRect(int row) {
  return {kLabelX, row * OptionsPanel::kRowPitch, kLabelWidth,
          OptionsPanel::kRowHeight};
}
QRect ControlRect(int row) {
  return {kControlX, row * OptionsPanel::kRowPitch, kControlWidth,
          OptionsPanel::kRowHeight};
}
// A check box carries its own text, as "keep the aspect ratio" above does.
QRect CheckRect(int row) {
  QRect rect = LabelRect(row);
  rect.setWidth(kControlX + kControlWidth - kLabelX);
  return rect;
}

// A combo box whose shown text ends in "..." where it is too long for the
// box, which MakeCombo widens for its longest name; only a font too large
// for the labels' column still cuts one. The open list shows it whole.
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

const QString kNameTip = QStringLiteral(
    "The array's name: letters, digits and _, not starting with a digit, "
    "and no keyword of C or C++.");
const QString kLayoutTip =
    QStringLiteral("How the values are arranged for a display library.");

// The item of `combo` that holds `value`, or -1.
int IndexOf(const QComboBox* combo, int value) {
  return combo->findData(value);
}

void EnableItem(QComboBox* combo, int value, bool enabled) {
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  const int index = IndexOf(combo, value);
  if (model != nullptr && index >= 0) {
    model->item(index)->setEnabled(enabled);
  }
}

}  // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("OptionsPanel"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The window's own background shows through, as behind the fields above.
  viewport()->setAutoFillBackground(false);
  rows_ = new QWidget(this);
  rows_->setObjectName(QStringLiteral("OptionsRows"));
  rows_->setAutoFillBackground(false);
  rows_->resize(kControlX + kControlWidth, RowsHeight());
  setWidget(rows_);
  setGeometry(0, kTop, kWidth, RowsHeight());

  MakeLabel("FormatLabel", kFormatRow, "format:");
  format_combo_ = MakeCombo("FormatCombo", kFormatRow, FormatTable());
  format_combo_->setToolTip(QStringLiteral(
      "What a pixel becomes: one bit, a grey level, an RGB565 colour, or the "
      "inks of a three-colour e-paper display."));
  // activated(), unlike currentIndexChanged(), comes only from the user.
  connect(format_combo_, &QComboBox::activated, this, [this](int index) {
    emit FormatChosen(
        static_cast<PixelFormat>(format_combo_->itemData(index).toInt()));
  });

  MakeLabel("ThresholdLabel", kThresholdRow, "threshold:");
  threshold_field_ = new NumericField(rows_);
  threshold_field_->setObjectName(QStringLiteral("ThresholdField"));
  threshold_field_->setGeometry(ControlRect(kThresholdRow));
  threshold_field_->setToolTip(QStringLiteral(
      "0 to 255, mono only: a pixel is light when red + green + blue is "
      "above three times this number."));
  connect(threshold_field_, &NumericField::textEdited, this,
          &OptionsPanel::ThresholdEdited);

  MakeLabel("DitherLabel", kDitherRow, "dithering:");
  dither_combo_ = MakeCombo("DitherCombo", kDitherRow, DitherTable());
  dither_combo_->setToolTip(QStringLiteral(
      "Shades with patterns of pixels instead of each pixel's nearest "
      "value."));
  connect(dither_combo_, &QComboBox::activated, this, [this](int index) {
    emit DitherChosen(
        static_cast<Dither>(dither_combo_->itemData(index).toInt()));
  });

  invert_check_ = new QCheckBox(QStringLiteral("invert"), rows_);
  invert_check_->setObjectName(QStringLiteral("InvertCheck"));
  invert_check_->setGeometry(CheckRect(kInvertRow));
  invert_check_->setToolTip(
      QStringLiteral("The exact negative: dark and light, and every grey "
                     "level and colour, swap."));
  connect(invert_check_, &QCheckBox::clicked, this,
          &OptionsPanel::InvertToggled);

  MakeLabel("BackgroundLabel", kBackgroundRow, "background:");
  background_combo_ =
      MakeCombo("BackgroundCombo", kBackgroundRow, BackgroundTable());
  background_combo_->setToolTip(QStringLiteral(
      "What transparent pixels are laid over; none: their colour alone "
      "counts."));
  connect(background_combo_, &QComboBox::activated, this, [this](int index) {
    emit BackgroundChosen(
        static_cast<Background>(background_combo_->itemData(index).toInt()));
  });

  MakeLabel("RotateLabel", kRotateRow, "rotate:");
  rotate_combo_ = MakeCombo("RotateCombo", kRotateRow, RotationTable());
  rotate_combo_->setToolTip(QStringLiteral(
      "Turns the picture clockwise before anything else; the size fields "
      "follow."));
  connect(rotate_combo_, &QComboBox::activated, this, [this](int index) {
    emit RotationChosen(
        static_cast<Rotation>(rotate_combo_->itemData(index).toInt()));
  });

  MakeLabel("MirrorLabel", kMirrorRow, "mirror:");
  mirror_combo_ = MakeCombo("MirrorCombo", kMirrorRow, MirrorTable());
  mirror_combo_->setToolTip(
      QStringLiteral("Mirrors the picture, before it is rotated."));
  connect(mirror_combo_, &QComboBox::activated, this, [this](int index) {
    emit MirrorChosen(
        static_cast<Mirror>(mirror_combo_->itemData(index).toInt()));
  });

  MakeLabel("LayoutLabel", kLayoutRow, "layout:");
  layout_combo_ = MakeCombo("LayoutCombo", kLayoutRow, LayoutTable());
  layout_combo_->setToolTip(kLayoutTip);
  connect(layout_combo_, &QComboBox::activated, this, [this](int index) {
    emit LayoutChosen(
        static_cast<BitLayout>(layout_combo_->itemData(index).toInt()));
  });

  MakeLabel("NameLabel", kNameRow, "name:");
  name_field_ = new QLineEdit(rows_);
  name_field_->setObjectName(QStringLiteral("NameField"));
  name_field_->setGeometry(ControlRect(kNameRow));
  name_field_->setToolTip(kNameTip);
  connect(name_field_, &QLineEdit::textEdited, this, &OptionsPanel::NameEdited);

  progmem_check_ = MakeCheck(
      "ProgmemCheck", kProgmemRow, "PROGMEM",
      "Puts the array into the flash of an AVR. Leave it out for chips that "
      "read their flash as memory (ESP32, ARM, RP2040).");
  connect(progmem_check_, &QCheckBox::clicked, this, [this](bool checked) {
    emit StorageToggled(checked ? Storage::kProgmem : Storage::kConst);
  });

  pack_check_ = MakeCheck(
      "PackCheck", kPackRow, "pack",
      "Packs each array, for pixtrate_unpack on the chip: screens take "
      "about half the flash.");
  connect(pack_check_, &QCheckBox::clicked, this, &OptionsPanel::PackToggled);

  MakeLabel("FrameLabel", kFrameRow, "frame:");
  frame_spin_ = new QSpinBox(rows_);
  frame_spin_->setObjectName(QStringLiteral("FrameSpin"));
  frame_spin_->setGeometry(ControlRect(kFrameRow));
  frame_spin_->setToolTip(QStringLiteral(
      "The frame of an animation that the preview and the code show."));
  connect(frame_spin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!showing_) emit FrameChosen(value - 1);
  });

  all_frames_check_ = MakeCheck(
      "AllFramesCheck", kAllFramesRow, "save every frame",
      "Saves every frame of the animation, with a table of them and their "
      "delays, as pixtrate-cli convert --frames writes them.");
  connect(all_frames_check_, &QCheckBox::clicked, this,
          &OptionsPanel::AllFramesToggled);

  tab_order_ = {format_combo_,    threshold_field_,  dither_combo_,
                invert_check_,    background_combo_, rotate_combo_,
                mirror_combo_,    layout_combo_,     name_field_,
                progmem_check_,   pack_check_,       frame_spin_,
                all_frames_check_};
  for (size_t i = 0; i + 1 < tab_order_.size(); ++i) {
    setTabOrder(tab_order_[i], tab_order_[i + 1]);
  }
  for (QWidget* control : tab_order_) control->installEventFilter(this);
  // The panel itself takes no focus: Tab goes from row to row, and the
  // scroll area brings the row that gets it into view.
  setFocusPolicy(Qt::NoFocus);
  Show(OutputOptions());
  ShowTurn(Turn());
  ShowFrame(0, 1);
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The whole row, to the pixel (ensureWidgetVisible leaves a pixel or
    // two of a row at the edge out of view).
    const QRect row = static_cast<QWidget*>(watched)->geometry();
    QScrollBar* bar = verticalScrollBar();
    const int shown = viewport()->height();
    if (row.top() < bar->value()) {
      bar->setValue(row.top());
    } else if (row.top() + row.height() > bar->value() + shown) {
      bar->setValue(row.top() + row.height() - shown);
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

int OptionsPanel::RowsHeight() const {
  return (kRowCount - 1) * kRowPitch + kRowHeight;
}

void OptionsPanel::FitAbove(int link_top) {
  setGeometry(0, kTop, kWidth, std::max(link_top - kGapAboveLink - kTop, 0));
}

QCheckBox* OptionsPanel::MakeCheck(const char* name, int row, const char* text,
                                   const char* tip) {
  auto* check = new QCheckBox(QString::fromLatin1(text), rows_);
  check->setObjectName(QString::fromLatin1(name));
  check->setGeometry(CheckRect(row));
  check->setToolTip(QString::fromLatin1(tip));
  return check;
}

QLabel* OptionsPanel::MakeLabel(const char* name, int row, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), rows_);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(LabelRect(row));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

template <typename Row>
QComboBox* OptionsPanel::MakeCombo(const char* name, int row,
                                   std::span<const Row> rows) {
  auto* combo = new ElidingComboBox(rows_);
  combo->setObjectName(QString::fromLatin1(name));
  for (const Row& item : rows) {
    combo->addItem(Text(item.name), static_cast<int>(item.value));
    combo->setItemData(combo->count() - 1, Text(item.help), Qt::ToolTipRole);
  }
  // Closed, the box shows its longest name whole ("floyd-steinberg"): it
  // reaches left into the labels' column as far as that takes, keeping its
  // right edge, where the scroll bar needs the room.
  QRect rect = ControlRect(row);
  rect.setLeft(std::clamp(rect.right() + 1 - combo->sizeHint().width(), kLabelX,
                          rect.left()));
  combo->setGeometry(rect);
  return combo;
}

// The layout list holds the layouts the format allows, its default first.
void OptionsPanel::ListLayouts(PixelFormat format) {
  layout_combo_->clear();
  for (BitLayout layout : FormatOf(format).Layouts()) {
    const LayoutRow& row = LayoutOf(layout);
    layout_combo_->addItem(Text(row.name), static_cast<int>(layout));
    layout_combo_->setItemData(layout_combo_->count() - 1, Text(row.help),
                               Qt::ToolTipRole);
  }
}

void OptionsPanel::Show(const OutputOptions& options) {
  SetThresholdText(std::to_string(options.threshold));
  ShowFormatRules(options);
  background_combo_->setCurrentIndex(
      IndexOf(background_combo_, static_cast<int>(options.background)));
  name_field_->setText(Text(options.name));
  ShowNameProblem({});
  progmem_check_->setChecked(options.storage == Storage::kProgmem);
  pack_check_->setChecked(options.pack);
}

void OptionsPanel::ShowTurn(const Turn& turn) {
  rotate_combo_->setCurrentIndex(
      IndexOf(rotate_combo_, static_cast<int>(turn.rotation)));
  mirror_combo_->setCurrentIndex(
      IndexOf(mirror_combo_, static_cast<int>(turn.mirror)));
}

void OptionsPanel::ShowFrame(int index, int count) {
  count = std::max(count, 1);
  showing_ = true;
  frame_spin_->setRange(1, count);
  frame_spin_->setValue(index + 1);
  frame_spin_->setSuffix(QStringLiteral(" of %1").arg(count));
  showing_ = false;
  frame_spin_->setEnabled(count > 1);
  all_frames_check_->setEnabled(count > 1);
}

void OptionsPanel::ShowAllFrames(bool all) {
  all_frames_check_->setChecked(all);
}

void OptionsPanel::ShowFormatRules(const OutputOptions& options) {
  const FormatRow& format = FormatOf(options.format);
  format_combo_->setCurrentIndex(
      IndexOf(format_combo_, static_cast<int>(options.format)));
  threshold_field_->setEnabled(format.takes_threshold);
  for (const DitherRow& dither : DitherTable()) {
    EnableItem(dither_combo_, static_cast<int>(dither.value),
               format.Takes(dither.value));
  }
  dither_combo_->setCurrentIndex(
      IndexOf(dither_combo_, static_cast<int>(options.dither)));
  invert_check_->setChecked(options.invert);
  invert_check_->setEnabled(format.takes_invert);
  ListLayouts(options.format);
  layout_combo_->setCurrentIndex(
      IndexOf(layout_combo_, static_cast<int>(options.layout)));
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

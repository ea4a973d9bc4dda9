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
#include <iterator>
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

// The rows' indexes in kPanelRows below.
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

// What a row's control is. A list shows the rows of one table; the other
// kinds come once each, except the check boxes.
enum class Kind { kList, kNumber, kText, kCheck, kFrame };

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// An item of a list: the name of a table's row, its value, and its help
// line on hover.
template <typename TableRow>
void AddItem(QComboBox* combo, const TableRow& row) {
  combo->addItem(Text(row.name), static_cast<int>(row.value));
  combo->setItemData(combo->count() - 1, Text(row.help), Qt::ToolTipRole);
}

template <auto Table>
void ListAll(QComboBox* combo) {
  for (const auto& row : Table()) AddItem(combo, row);
}

struct PanelRow {
  Kind kind;
  const char* label_name;  // none for a check box, which carries its text
  const char* label;
  const char* name;
  void (*list)(QComboBox*);  // a list's items
  const char* tip;
};

constexpr char kNameTip[] =
    "The array's name: letters, digits and _, not starting with a digit, "
    "and no keyword of C or C++.";
constexpr char kLayoutTip[] =
    "How the values are arranged for a display library.";

// The rows top to bottom, which is also the Tab order. The format comes
// first: it decides which of the others apply. Then the picture's rows (how
// it is decided, how it is turned), the code's, and the frames of an
// animation. The layout list starts with every layout, so that it is made
// wide enough for the longest; Show() then lists those the format allows.
constexpr PanelRow kPanelRows[] = {
    {Kind::kList, "FormatLabel", "format:", "FormatCombo",
     &ListAll<FormatTable>,
     "What a pixel becomes: one bit, a grey level, an RGB565 colour, or the "
     "inks of a three-colour e-paper display."},
    {Kind::kNumber, "ThresholdLabel", "threshold:", "ThresholdField", nullptr,
     "0 to 255, mono only: a pixel is light when red + green + blue is "
     "above three times this number."},
    {Kind::kList, "DitherLabel", "dithering:", "DitherCombo",
     &ListAll<DitherTable>,
     "Shades with patterns of pixels instead of each pixel's nearest "
     "value."},
    {Kind::kCheck, nullptr, "invert", "InvertCheck", nullptr,
     "The exact negative: dark and light, and every grey level and colour, "
     "swap."},
    {Kind::kList, "BackgroundLabel", "background:", "BackgroundCombo",
     &ListAll<BackgroundTable>,
     "What transparent pixels are laid over; none: their colour alone "
     "counts."},
    {Kind::kList, "RotateLabel", "rotate:", "RotateCombo",
     &ListAll<RotationTable>,
     "Turns the picture clockwise before anything else; the size fields "
     "follow."},
    {Kind::kList, "MirrorLabel", "mirror:", "MirrorCombo",
     &ListAll<MirrorTable>, "Mirrors the picture, before it is rotated."},
    {Kind::kList, "LayoutLabel", "layout:", "LayoutCombo",
     &ListAll<LayoutTable>, kLayoutTip},
    {Kind::kText, "NameLabel", "name:", "NameField", nullptr, kNameTip},
    {Kind::kCheck, nullptr, "PROGMEM", "ProgmemCheck", nullptr,
     "Puts the array into the flash of an AVR. Leave it out for chips that "
     "read their flash as memory (ESP32, ARM, RP2040)."},
    {Kind::kCheck, nullptr, "pack", "PackCheck", nullptr,
     "Packs each array, for pixtrate_unpack on the chip: screens take about "
     "half the flash."},
    {Kind::kFrame, "FrameLabel", "frame:", "FrameSpin", nullptr,
     "The frame of an animation that the preview and the code show."},
    {Kind::kCheck, nullptr, "save every frame", "AllFramesCheck", nullptr,
     "Saves every frame of the animation, with a table of them and their "
     "delays, as pixtrate-cli convert --frames writes them."},
};
static_assert(std::size(kPanelRows) == kRowCount);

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
// A list is as wide as its longest name needs (ElidingComboBox): it reaches
// left into the labels' column as far as that takes, keeping its right
// edge, where the scroll bar needs the room.
QRect ListRect(int row, int width) {
  QRect rect = ControlRect(row);
  rect.setLeft(std::clamp(rect.right() + 1 - width, kLabelX, rect.left()));
  return rect;
}

QRect RowRect(int row, const QWidget* control) {
  switch (kPanelRows[row].kind) {
    case Kind::kCheck:
      return CheckRect(row);
    case Kind::kList:
      return ListRect(row, control->sizeHint().width());
    default:
      return ControlRect(row);
  }
}

// A combo box whose shown text ends in "..." where it is too long for the
// box, which RowRect widens for its longest name; only a font too large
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

// A light red behind the text of a refused name, in any colour scheme.
const QColor kRefusedBase(255, 205, 205);
const QColor kRefusedText(0, 0, 0);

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

  for (int row = 0; row < kRowCount; ++row) controls_.push_back(MakeRow(row));
  for (size_t i = 0; i + 1 < controls_.size(); ++i) {
    setTabOrder(controls_[i], controls_[i + 1]);
  }
  for (QWidget* control : controls_) control->installEventFilter(this);
  // The panel itself takes no focus: Tab goes from row to row, and the
  // scroll area brings the row that gets it into view.
  setFocusPolicy(Qt::NoFocus);
  Show(OutputOptions());
  ShowTurn(Turn());
  ShowFrame(0, 1);
}

// The label comes before its control, so that the control lies above it.
QWidget* OptionsPanel::MakeRow(int row) {
  const PanelRow& panel_row = kPanelRows[row];
  if (panel_row.label_name != nullptr) {
    auto* label = new QLabel(QString::fromLatin1(panel_row.label), rows_);
    label->setObjectName(QString::fromLatin1(panel_row.label_name));
    label->setGeometry(LabelRect(row));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QWidget* control = MakeControl(row);
  control->setObjectName(QString::fromLatin1(panel_row.name));
  control->setToolTip(QString::fromLatin1(panel_row.tip));
  control->setGeometry(RowRect(row, control));
  return control;
}

// The control of a row, connected so that it reports only what the user
// does: activated() and clicked(), unlike currentIndexChanged() and
// toggled(), come only from the user.
QWidget* OptionsPanel::MakeControl(int row) {
  switch (kPanelRows[row].kind) {
    case Kind::kList: {
      auto* combo = new ElidingComboBox(rows_);
      kPanelRows[row].list(combo);
      connect(combo, &QComboBox::activated, this, [this, row, combo](int i) {
        ReportChoice(row, combo->itemData(i).toInt());
      });
      return combo;
    }
    case Kind::kCheck: {
      auto* check =
          new QCheckBox(QString::fromLatin1(kPanelRows[row].label), rows_);
      connect(check, &QCheckBox::clicked, this,
              [this, row](bool checked) { ReportCheck(row, checked); });
      return check;
    }
    case Kind::kNumber: {
      auto* field = new NumericField(rows_);
      connect(field, &NumericField::textEdited, this,
              &OptionsPanel::ThresholdEdited);
      return field;
    }
    case Kind::kText: {
      auto* field = new QLineEdit(rows_);
      connect(field, &QLineEdit::textEdited, this, &OptionsPanel::NameEdited);
      return field;
    }
    case Kind::kFrame: {
      auto* spin = new QSpinBox(rows_);
      connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        if (!showing_) emit FrameChosen(value - 1);
      });
      return spin;
    }
  }
  return nullptr;
}

void OptionsPanel::ReportChoice(int row, int value) {
  switch (row) {
    case kFormatRow:
      emit FormatChosen(static_cast<PixelFormat>(value));
      break;
    case kDitherRow:
      emit DitherChosen(static_cast<Dither>(value));
      break;
    case kBackgroundRow:
      emit BackgroundChosen(static_cast<Background>(value));
      break;
    case kRotateRow:
      emit RotationChosen(static_cast<Rotation>(value));
      break;
    case kMirrorRow:
      emit MirrorChosen(static_cast<Mirror>(value));
      break;
    case kLayoutRow:
      emit LayoutChosen(static_cast<BitLayout>(value));
      break;
    default:
      break;
  }
}

void OptionsPanel::ReportCheck(int row, bool checked) {
  switch (row) {
    case kInvertRow:
      emit InvertToggled(checked);
      break;
    case kProgmemRow:
      emit StorageToggled(checked ? Storage::kProgmem : Storage::kConst);
      break;
    case kPackRow:
      emit PackToggled(checked);
      break;
    case kAllFramesRow:
      emit AllFramesToggled(checked);
      break;
    default:
      break;
  }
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

QComboBox* OptionsPanel::format_combo() const {
  return static_cast<QComboBox*>(controls_[kFormatRow]);
}
NumericField* OptionsPanel::threshold_field() const {
  return static_cast<NumericField*>(controls_[kThresholdRow]);
}
QComboBox* OptionsPanel::dither_combo() const {
  return static_cast<QComboBox*>(controls_[kDitherRow]);
}
QCheckBox* OptionsPanel::invert_check() const {
  return static_cast<QCheckBox*>(controls_[kInvertRow]);
}
QComboBox* OptionsPanel::background_combo() const {
  return static_cast<QComboBox*>(controls_[kBackgroundRow]);
}
QComboBox* OptionsPanel::rotate_combo() const {
  return static_cast<QComboBox*>(controls_[kRotateRow]);
}
QComboBox* OptionsPanel::mirror_combo() const {
  return static_cast<QComboBox*>(controls_[kMirrorRow]);
}
QComboBox* OptionsPanel::layout_combo() const {
  return static_cast<QComboBox*>(controls_[kLayoutRow]);
}
QLineEdit* OptionsPanel::name_field() const {
  return static_cast<QLineEdit*>(controls_[kNameRow]);
}
QCheckBox* OptionsPanel::progmem_check() const {
  return static_cast<QCheckBox*>(controls_[kProgmemRow]);
}
QCheckBox* OptionsPanel::pack_check() const {
  return static_cast<QCheckBox*>(controls_[kPackRow]);
}
QSpinBox* OptionsPanel::frame_spin() const {
  return static_cast<QSpinBox*>(controls_[kFrameRow]);
}
QCheckBox* OptionsPanel::all_frames_check() const {
  return static_cast<QCheckBox*>(controls_[kAllFramesRow]);
}

// The layout list holds the layouts the format allows, its default first.
void OptionsPanel::ListLayouts(PixelFormat format) {
  layout_combo()->clear();
  for (BitLayout layout : FormatOf(format).Layouts()) {
    AddItem(layout_combo(), LayoutOf(layout));
  }
}

void OptionsPanel::Show(const OutputOptions& options) {
  SetThresholdText(std::to_string(options.threshold));
  ShowFormatRules(options);
  background_combo()->setCurrentIndex(
      IndexOf(background_combo(), static_cast<int>(options.background)));
  name_field()->setText(Text(options.name));
  ShowNameProblem({});
  progmem_check()->setChecked(options.storage == Storage::kProgmem);
  pack_check()->setChecked(options.pack);
}

void OptionsPanel::ShowTurn(const Turn& turn) {
  rotate_combo()->setCurrentIndex(
      IndexOf(rotate_combo(), static_cast<int>(turn.rotation)));
  mirror_combo()->setCurrentIndex(
      IndexOf(mirror_combo(), static_cast<int>(turn.mirror)));
}

void OptionsPanel::ShowFrame(int index, int count) {
  count = std::max(count, 1);
  showing_ = true;
  frame_spin()->setRange(1, count);
  frame_spin()->setValue(index + 1);
  frame_spin()->setSuffix(QStringLiteral(" of %1").arg(count));
  showing_ = false;
  frame_spin()->setEnabled(count > 1);
  all_frames_check()->setEnabled(count > 1);
}

void OptionsPanel::ShowFormatRules(const OutputOptions& options) {
  const FormatRow& format = FormatOf(options.format);
  format_combo()->setCurrentIndex(
      IndexOf(format_combo(), static_cast<int>(options.format)));
  threshold_field()->setEnabled(format.takes_threshold);
  for (const DitherRow& dither : DitherTable()) {
    EnableItem(dither_combo(), static_cast<int>(dither.value),
               format.Takes(dither.value));
  }
  dither_combo()->setCurrentIndex(
      IndexOf(dither_combo(), static_cast<int>(options.dither)));
  invert_check()->setChecked(options.invert);
  invert_check()->setEnabled(format.takes_invert);
  ListLayouts(options.format);
  layout_combo()->setCurrentIndex(
      IndexOf(layout_combo(), static_cast<int>(options.layout)));
}

void OptionsPanel::SetThresholdText(std::string_view text) {
  threshold_field()->setText(Text(text));
}

void OptionsPanel::ShowNameProblem(std::string_view reason) {
  name_refused_ = !reason.empty();
  if (!name_refused_) {
    name_field()->setPalette(QPalette());
    name_field()->setToolTip(QString::fromLatin1(kNameTip));
    return;
  }
  QPalette refused = name_field()->palette();
  refused.setColor(QPalette::Base, kRefusedBase);
  refused.setColor(QPalette::Text, kRefusedText);
  name_field()->setPalette(refused);
  name_field()->setToolTip(QStringLiteral("Not used: %1. The code keeps "
                                          "the last good name.")
                               .arg(Text(reason)));
}

void OptionsPanel::ShowLayoutProblem(std::string_view reason) {
  layout_combo()->setToolTip(reason.empty() ? QString::fromLatin1(kLayoutTip)
                                            : Text(reason));
}

}  // namespace pixtrate

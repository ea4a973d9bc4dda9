// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <vector>

#include "ui/code_view.h"
#include "ui/credit.h"
#include "ui/image_view.h"
#include "ui/link_label.h"
#include "ui/numeric_field.h"
#include "ui/options_panel.h"
#include "ui/pane_splitter.h"
#include "ui/scroll_area.h"

namespace pixtrate {
namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;
constexpr QPoint kFramePosition(216, 0);
// The right column starts 220 pixels in and leaves 10 on the right; the
// splitter starts 40 down and leaves 10 below.
constexpr int kRightColumnMargin = 230;
constexpr int kSplitterMargin = 50;
constexpr int kLinkFromBottom = 30;
// Enough of the right column to see the start of the code's lines.
constexpr int kSmallestRightColumn = 150;
const QString kProgramName = QStringLiteral("Pixtrate");

QString FromBytes(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

template <typename T>
T* MainWindow::Make(ControlId id, const char* name, QWidget* parent,
                    QRect geometry) {
  T* control = new T(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(geometry);
  controls_[static_cast<int>(id)] = control;
  return control;
}

void MainWindow::MakeButton(QPushButton*& button, ControlId id,
                            const char* name, QRect geometry,
                            const char* text) {
  button = Make<QPushButton>(id, name, this, geometry);
  button->setText(QString::fromLatin1(text));
  connect(button, &QPushButton::clicked, this,
          [this, id] { emit ButtonPressed(id); });
}

// A label takes no clicks: they go to what lies under it.
void MainWindow::MakeLabel(QLabel*& label, ControlId id, const char* name,
                           QRect geometry, const char* text) {
  label = Make<QLabel>(id, name, this, geometry);
  label->setText(QString::fromLatin1(text));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MainWindow::MakeField(NumericField*& field, ControlId id, const char* name,
                           QRect geometry, const char* text) {
  field = Make<NumericField>(id, name, this, geometry);
  field->setText(QString::fromLatin1(text));
  connect(field, &NumericField::textEdited, this,
          [this, id] { emit FieldTextChanged(id); });
  connect(field, &NumericField::FocusGained, this,
          [this, id] { emit FieldFocusGained(id); });
  connect(field, &NumericField::FocusLost, this,
          [this, id] { emit FieldFocusLost(id); });
}

MainWindow::MainWindow(const NativeImage& start_image, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(kProgramName);
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  resize(kClientWidth, kClientHeight);
  reported_size_ = size();
  move(kFramePosition);  // a top-level's move() places its frame

  // Created in this order, which is not that of their ids (control_ids.h):
  // later controls lie above earlier ones, and the splitter comes last
  // because it takes two controls made before it. The options come after
  // the sixteen controls, which keeps their order of creation and so their
  // stacking.
  MakeLeftColumn();
  MakePanes(start_image);
  options_panel_ = new OptionsPanel(this);
  options_panel_->FitAbove(kClientHeight - kLinkFromBottom);
  ChainTabOrder();
  MakeShortcuts();
  show();
}

void MainWindow::MakeLeftColumn() {
  MakeButton(load_button_, ControlId::kLoadButton, "LoadButton",
             {10, 10, 200, 30}, "load image ...");
  MakeLabel(width_label_, ControlId::kWidthLabel, "WidthLabel",
            {10, 50, 100, 20}, "width:");
  MakeLabel(height_label_, ControlId::kHeightLabel, "HeightLabel",
            {10, 80, 100, 20}, "height:");
  MakeField(width_field_, ControlId::kWidthField, "WidthField",
            {110, 50, 100, 20}, "122");
  MakeField(height_field_, ControlId::kHeightField, "HeightField",
            {110, 80, 100, 20}, "32");
  keep_aspect_check_ = Make<QCheckBox>(
      ControlId::kKeepAspectCheck, "KeepAspectCheck", this, {10, 110, 200, 20});
  keep_aspect_check_->setText(QStringLiteral("keep the aspect ratio"));
  // clicked(), unlike toggled(), comes only from the user.
  connect(keep_aspect_check_, &QCheckBox::clicked, this,
          [this] { emit CheckToggled(ControlId::kKeepAspectCheck); });
  MakeButton(zoom_out_button_, ControlId::kZoomOutButton, "ZoomOutButton",
             {10, 140, 20, 20}, "-");
  MakeButton(zoom_in_button_, ControlId::kZoomInButton, "ZoomInButton",
             {30, 140, 20, 20}, "+");
  MakeField(zoom_field_, ControlId::kZoomField, "ZoomField", {60, 140, 150, 20},
            "100");
  MakeButton(save_button_, ControlId::kSaveButton, "SaveButton",
             {10, 170, 200, 30}, "save code ...");

  credit_link_ = Make<LinkLabel>(ControlId::kCreditLink, "CreditLink", this,
                                 {10, 370, 200, 20});
  credit_link_->SetText(QString::fromUtf8(CreditText()));
  connect(credit_link_, &LinkLabel::Clicked, this,
          [this] { emit LinkClicked(ControlId::kCreditLink); });
}

// The preview and the code, one above the other in the splitter, and the
// progress bar above them.
void MainWindow::MakePanes(const NativeImage& start_image) {
  preview_area_ = Make<ScrollArea>(ControlId::kPreviewArea, "PreviewArea", this,
                                   {220, 40, 370, 185});
  preview_area_->Content()->resize(2000, 2000);
  connect(preview_area_, &ScrollArea::Scrolled, this,
          [this] { emit AreaScrolled(ControlId::kPreviewArea); });
  preview_view_ = Make<ImageView>(ControlId::kPreviewView, "PreviewView",
                                  preview_area_->Content(), {5, 5, 290, 340});
  preview_view_->SetImage(start_image);
  const QRect view = preview_view_->geometry();
  SetPreviewContentSize(view.x() + view.width(), view.y() + view.height());

  code_view_ = Make<CodeView>(ControlId::kCodeView, "CodeView", this,
                              {220, 205, 370, 185});
  progress_bar_ = Make<QProgressBar>(ControlId::kProgressBar, "ProgressBar",
                                     this, {220, 10, 370, 20});
  progress_bar_->setRange(0, kProgressRange);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  main_splitter_ = Make<PaneSplitter>(ControlId::kMainSplitter, "MainSplitter",
                                      this, {220, 40, 370, 380});
  main_splitter_->SetPanes(preview_area_, code_view_);
  connect(main_splitter_, &PaneSplitter::Divided, this,
          [this] { emit SplitterDivided(ControlId::kMainSplitter); });
}

// The splitter took two of the controls, which reorders Qt's chain, so the
// order is set whole. The options follow "save code ...", before the
// preview and the code.
void MainWindow::ChainTabOrder() {
  std::vector<QWidget*> order = {
      load_button_,     width_field_,    height_field_, keep_aspect_check_,
      zoom_out_button_, zoom_in_button_, zoom_field_,   save_button_};
  for (QWidget* option : options_panel_->TabOrder()) order.push_back(option);
  order.push_back(preview_area_);
  order.push_back(code_view_);
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
}

// The usual keys for the three things a user does most: they act as the
// buttons and the close request do.
void MainWindow::MakeShortcuts() {
  const auto shortcut = [this](const char* keys, auto act) {
    auto* key = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, act);
  };
  shortcut("Ctrl+O", [this] { emit ButtonPressed(ControlId::kLoadButton); });
  shortcut("Ctrl+S", [this] { emit ButtonPressed(ControlId::kSaveButton); });
  // Ctrl+Q closes as the window's close button does, through closeEvent(),
  // so that the two can never come to differ.
  shortcut("Ctrl+Q", [this] { close(); });
  // The fields take Ctrl+V for themselves (a "$7A" can be pasted into
  // one); anywhere else it pastes a picture.
  shortcut("Ctrl+V", [this] { emit PasteRequested(); });
}

// Closing the window moves the focus, and a field losing it would report
// through this window after its own part is gone: the controls report
// nothing from here on.
MainWindow::~MainWindow() {
  for (QWidget* control : controls_) {
    if (control != nullptr) control->disconnect(this);
  }
}

void MainWindow::ApplyLayout() {
  const int w = std::max(ClientWidth() - kRightColumnMargin, 0);
  const int h = std::max(ClientHeight() - kSplitterMargin, 0);
  ResizeControl(ControlId::kProgressBar, kKeep, kKeep, w, kKeep);
  ResizeControl(ControlId::kMainSplitter, kKeep, kKeep, w, h);
  ResizeControl(ControlId::kCreditLink, kKeep, ClientHeight() - kLinkFromBottom,
                kKeep, kKeep);
  // The options end above the link at every size; they scroll when the
  // window is too low for all of them.
  options_panel_->FitAbove(ClientHeight() - kLinkFromBottom);
}

QSize MainWindow::SmallestClientSize() {
  return {kRightColumnMargin + kSmallestRightColumn,
          OptionsPanel::kTop + OptionsPanel::kRowHeight +
              OptionsPanel::kGapAboveLink + kLinkFromBottom};
}

void MainWindow::ShowPictureName(const QString& name) {
  setWindowTitle(name.isEmpty()
                     ? kProgramName
                     : name + QStringLiteral(" \u2014 ") + kProgramName);
}

QWidget* MainWindow::Control(ControlId id) const {
  const int index = static_cast<int>(id);
  return index >= 0 && index < kControlCount ? controls_[index] : nullptr;
}

QRect MainWindow::ControlGeometry(ControlId id) const {
  const QWidget* control = Control(id);
  return control ? control->geometry() : QRect();
}

void MainWindow::ResizeControl(ControlId id, int x, int y, int width,
                               int height) {
  QWidget* control = Control(id);
  if (!control) return;
  const QRect old = control->geometry();
  control->setGeometry(x == kKeep ? old.x() : x, y == kKeep ? old.y() : y,
                       width == kKeep ? old.width() : std::max(width, 0),
                       height == kKeep ? old.height() : std::max(height, 0));
}

void MainWindow::SetControlText(ControlId id, std::string_view text) {
  const QString qtext = FromBytes(text);
  switch (id) {
    case ControlId::kLoadButton:
    case ControlId::kSaveButton:
    case ControlId::kZoomInButton:
    case ControlId::kZoomOutButton:
      static_cast<QPushButton*>(Control(id))->setText(qtext);
      break;
    case ControlId::kWidthLabel:
    case ControlId::kHeightLabel:
      static_cast<QLabel*>(Control(id))->setText(qtext);
      break;
    case ControlId::kWidthField:
    case ControlId::kHeightField:
    case ControlId::kZoomField:
      static_cast<NumericField*>(Control(id))->setText(qtext);
      break;
    case ControlId::kKeepAspectCheck:
      keep_aspect_check_->setText(qtext);
      break;
    case ControlId::kCreditLink:
      credit_link_->SetText(qtext);
      break;
    case ControlId::kCodeView:
      code_view_->SetText(std::string(text));
      break;
    default:
      break;
  }
}

std::string MainWindow::ControlText(ControlId id) const {
  switch (id) {
    case ControlId::kLoadButton:
    case ControlId::kSaveButton:
    case ControlId::kZoomInButton:
    case ControlId::kZoomOutButton:
      return ToBytes(static_cast<QPushButton*>(Control(id))->text());
    case ControlId::kWidthLabel:
    case ControlId::kHeightLabel:
      return ToBytes(static_cast<QLabel*>(Control(id))->text());
    case ControlId::kWidthField:
    case ControlId::kHeightField:
    case ControlId::kZoomField:
      return ToBytes(static_cast<NumericField*>(Control(id))->text());
    case ControlId::kKeepAspectCheck:
      return ToBytes(keep_aspect_check_->text());
    case ControlId::kCreditLink:
      return ToBytes(credit_link_->Text());
    case ControlId::kCodeView:
      return code_view_->Text();
    default:
      return std::string();
  }
}

void MainWindow::SetCodeText(std::string text) {
  code_view_->SetText(std::move(text));
}

void MainWindow::ReleaseCodeText() { code_view_->ReleaseText(); }

const std::string& MainWindow::CodeText() const { return code_view_->Text(); }

void MainWindow::SetCodeNote(std::string_view note) {
  code_view_->SetNote(FromBytes(note));
}

int MainWindow::ControlState(ControlId id) const {
  if (id != ControlId::kKeepAspectCheck) return 0;
  return keep_aspect_check_->isChecked() ? 1 : 0;
}

void MainWindow::SetProgress(int value) {
  progress_bar_->setValue(std::clamp(value, 0, kProgressRange));
}

void MainWindow::RepaintProgress() { progress_bar_->update(); }

void MainWindow::SetPreviewImage(const NativeImage& image) {
  preview_view_->SetImage(image);
}

void MainWindow::SetPreviewContentSize(int width, int height) {
  preview_area_->SetContentWidth(width);
  preview_area_->SetContentHeight(height);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  emit CloseRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isMinimized() || size() == reported_size_) return;
  reported_size_ = size();
  emit SizeChanged(width(), height());
}

}  // namespace pixtrate

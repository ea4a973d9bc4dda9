// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_MAIN_WINDOW_H_
#define PIXTRATE_UI_MAIN_WINDOW_H_

#include <QWidget>
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "core/image/image_table.h"
#include "ui/control_ids.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pixtrate {

class CodeView;
class ImageView;
class LinkLabel;
class NumericField;
class OptionsPanel;
class PaneSplitter;
class ScrollArea;

// The program's only window: a fixed left column of buttons and fields with
// the output options below them, and a right column (progress bar, preview
// above code) that ApplyLayout() fits to the window's size. The window keeps no
// application state: it reports what the user does through its signals, and
// whoever listens decides. Even a close request only reports; the window stays
// open.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Leaves a value of ResizeControl() as it is.
  static constexpr int kKeep = INT_MIN;

  // Builds the controls and shows the window; start_image is what the
  // preview view shows first.
  explicit MainWindow(const NativeImage& start_image = NativeImage(),
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Fits the right column to the client size.
  void ApplyLayout();
  // The smallest client size at which no control lies over another: the
  // credit link stays below the first row of options, and the right column
  // keeps room for the progress bar, the preview and the code. The layout
  // itself works at any size.
  static QSize SmallestClientSize();
  // Names the picture shown in the title: "logo.png", an em dash,
  // "Pixtrate". An empty name leaves the program's name alone.
  void ShowPictureName(const QString& name);
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }

  QWidget* Control(ControlId id) const;
  // Position relative to the control's parent and outer size.
  QRect ControlGeometry(ControlId id) const;
  void ResizeControl(ControlId id, int x, int y, int width, int height);

  // Texts are single-byte (Latin-1). For the code view the text is kept
  // byte for byte; CodeText() returns it without a copy.
  void SetControlText(ControlId id, std::string_view text);
  std::string ControlText(ControlId id) const;
  void SetCodeText(std::string text);
  // CodeView::ReleaseText.
  void ReleaseCodeText();
  const std::string& CodeText() const;
  // What the code view says while it holds no code, such as why the code
  // cannot be made; empty for nothing.
  void SetCodeNote(std::string_view note);
  // The check box: 1 when checked, else 0.
  int ControlState(ControlId id) const;
  // Values outside 0..kProgressRange show at the nearer end. The bar is
  // redrawn only once its value has moved by a visible step, so after the
  // last value RepaintProgress() draws it as it stands.
  void SetProgress(int value);
  void RepaintProgress();
  void SetPreviewImage(const NativeImage& image);
  void SetPreviewContentSize(int width, int height);

  static constexpr int kProgressRange = 10000;

  QPushButton* load_button() const { return load_button_; }
  QPushButton* save_button() const { return save_button_; }
  QPushButton* zoom_in_button() const { return zoom_in_button_; }
  QPushButton* zoom_out_button() const { return zoom_out_button_; }
  NumericField* width_field() const { return width_field_; }
  NumericField* height_field() const { return height_field_; }
  NumericField* zoom_field() const { return zoom_field_; }
  QCheckBox* keep_aspect_check() const { return keep_aspect_check_; }
  LinkLabel* credit_link() const { return credit_link_; }
  ScrollArea* preview_area() const { return preview_area_; }
  ImageView* preview_view() const { return preview_view_; }
  CodeView* code_view() const { return code_view_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  PaneSplitter* main_splitter() const { return main_splitter_; }
  OptionsPanel* options_panel() const { return options_panel_; }

 signals:
  void ButtonPressed(ControlId id);
  // Only the user's edits; the program's own SetControlText() reports nothing.
  void FieldTextChanged(ControlId id);
  void FieldFocusGained(ControlId id);
  void FieldFocusLost(ControlId id);
  void CheckToggled(ControlId id);
  void LinkClicked(ControlId id);
  void AreaScrolled(ControlId id);
  void SplitterDivided(ControlId id);
  void CloseRequested();
  // Ctrl+V outside a text field: a picture from the clipboard.
  void PasteRequested();
  // Each new client size while the window is not minimized.
  void SizeChanged(int width, int height);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  template <typename T>
  T* Make(ControlId id, const char* name, QWidget* parent, QRect geometry);
  void MakeButton(QPushButton*& button, ControlId id, const char* name,
                  QRect geometry, const char* text);
  void MakeLabel(QLabel*& label, ControlId id, const char* name, QRect geometry,
                 const char* text);
  void MakeField(NumericField*& field, ControlId id, const char* name,
                 QRect geometry, const char* text);
  // The parts of the window, in the order they are made.
  void MakeLeftColumn();
  void MakePanes(const NativeImage& start_image);
  void ChainTabOrder();
  void MakeShortcuts();

  std::array<QWidget*, kControlCount> controls_{};
  // Creating and showing the window reports no size change.
  QSize reported_size_;
  QPushButton* load_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* zoom_in_button_ = nullptr;
  QPushButton* zoom_out_button_ = nullptr;
  QLabel* width_label_ = nullptr;
  QLabel* height_label_ = nullptr;
  NumericField* width_field_ = nullptr;
  NumericField* height_field_ = nullptr;
  NumericField* zoom_field_ = nullptr;
  QCheckBox* keep_aspect_check_ = nullptr;
  LinkLabel* credit_link_ = nullptr;
  ScrollArea* preview_area_ = nullptr;
  ImageView* preview_view_ = nullptr;
  CodeView* code_view_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  PaneSplitter* main_splitter_ = nullptr;
  OptionsPanel* options_panel_ = nullptr;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_MAIN_WINDOW_H_

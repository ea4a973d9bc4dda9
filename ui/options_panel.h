// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_OPTIONS_PANEL_H_
#define PIXTRATE_UI_OPTIONS_PANEL_H_

#include <QScrollArea>
#include <QString>
#include <string_view>
#include <vector>

#include "core/code/option_rules.h"
#include "core/image/turn.h"

class QCheckBox;
class QSpinBox;
class QComboBox;
class QLineEdit;

namespace pixtrate {

class NumericField;

// The output options in the window's left column, below "save code ...":
// one row each, its label at x 10 and its control at x 110, like the size
// fields. The rows scroll when the window is too low for all of them, so
// they never lie under the credit link. The panel holds no options of its
// own: it reports what the user does with typed values, and shows what it
// is told. The lists of values and their tips come from the tables.
class OptionsPanel : public QScrollArea {
  Q_OBJECT

 public:
  // The panel starts 8 below the save button (which ends at y 200) and
  // ends 10 above the credit link; it is as wide as the left column.
  static constexpr int kTop = 208;
  static constexpr int kWidth = 220;
  static constexpr int kGapAboveLink = 10;
  static constexpr int kRowPitch = 22;
  static constexpr int kRowHeight = 20;

  explicit OptionsPanel(QWidget* parent = nullptr);

  // Fits the panel between kTop and `link_top` - kGapAboveLink.
  void FitAbove(int link_top);
  // The height all rows take.
  int RowsHeight() const;

  // Sets every control to `options`: the layouts the format allows, and
  // the options it does not take greyed out. Nothing is reported.
  void Show(const OutputOptions& options);
  // Only what the format decides: the layouts listed and chosen, and which
  // of threshold, dithering methods and invert it takes, with their values.
  void ShowFormatRules(const OutputOptions& options);
  void SetThresholdText(std::string_view text);
  // Marks the name field as refused, saying why on hover; an empty reason
  // takes the mark away.
  void ShowNameProblem(std::string_view reason);
  bool NameRefused() const { return name_refused_; }
  // Why the layout cannot hold the picture (on hover), or empty.
  void ShowLayoutProblem(std::string_view reason);
  void ShowTurn(const Turn& turn);
  // The frame shown (0-based) of `count`; the frame rows are greyed out
  // for a picture of one frame.
  void ShowFrame(int index, int count);

  // The controls in Tab order.
  const std::vector<QWidget*>& TabOrder() const { return controls_; }

  QComboBox* format_combo() const;
  NumericField* threshold_field() const;
  QComboBox* dither_combo() const;
  QCheckBox* invert_check() const;
  QComboBox* background_combo() const;
  QComboBox* layout_combo() const;
  QLineEdit* name_field() const;
  QCheckBox* progmem_check() const;
  QCheckBox* pack_check() const;
  QComboBox* rotate_combo() const;
  QComboBox* mirror_combo() const;
  QSpinBox* frame_spin() const;
  QCheckBox* all_frames_check() const;

 signals:
  // Only the user's changes; Show() and the setters report nothing.
  void FormatChosen(pixtrate::PixelFormat format);
  void ThresholdEdited(const QString& text);
  void DitherChosen(pixtrate::Dither dither);
  void InvertToggled(bool invert);
  void BackgroundChosen(pixtrate::Background background);
  void LayoutChosen(pixtrate::BitLayout layout);
  void NameEdited(const QString& text);
  void StorageToggled(pixtrate::Storage storage);
  void PackToggled(bool pack);
  void RotationChosen(pixtrate::Rotation rotation);
  void MirrorChosen(pixtrate::Mirror mirror);
  // The frame the user stepped to, 0-based.
  void FrameChosen(int index);
  void AllFramesToggled(bool all);

 protected:
  // A row that gets the focus comes into view, however it got it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Row `row` of the panel: its label, if it has one, and its control.
  QWidget* MakeRow(int row);
  QWidget* MakeControl(int row);
  // What the user chose in the list of `row`, or set with its check box.
  void ReportChoice(int row, int value);
  void ReportCheck(int row, bool checked);
  void ListLayouts(PixelFormat format);

  QWidget* rows_ = nullptr;
  std::vector<QWidget*> controls_;  // one per row, top to bottom
  bool name_refused_ = false;
  bool showing_ = false;  // the program sets the frame: nothing to report
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_OPTIONS_PANEL_H_

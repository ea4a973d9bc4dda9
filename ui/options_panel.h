// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_OPTIONS_PANEL_H_
#define PIXTRATE_UI_OPTIONS_PANEL_H_

#include <QString>
#include <QWidget>
#include <array>
#include <span>
#include <string_view>

#include "core/output_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pixtrate {

class NumericField;

// The output options in the window's left column, below "save code ...":
// one row each, its label at x 10 and its control at x 110, like the size
// fields. The panel holds no options of its own: it reports what the user
// does with typed values, and shows what it is told.
class OptionsPanel : public QWidget {
  Q_OBJECT

 public:
  // The panel's place in the window, exactly around its rows: below the
  // save button (which ends at y 200) and above the credit link (at y 370
  // in the 600 x 400 window of start-up).
  static constexpr QRect kGeometry{0, 208, 220, 152};

  explicit OptionsPanel(QWidget* parent = nullptr);

  // Sets every control to `options`; nothing is reported.
  void Show(const OutputOptions& options);
  void SetThresholdText(std::string_view text);
  // Marks the name field as refused, saying why on hover; an empty reason
  // takes the mark away.
  void ShowNameProblem(std::string_view reason);
  bool NameRefused() const { return name_refused_; }
  // Why the layout cannot hold the picture (on hover), or empty.
  void ShowLayoutProblem(std::string_view reason);

  // The controls in Tab order.
  const std::array<QWidget*, 7>& TabOrder() const { return tab_order_; }

  NumericField* threshold_field() const { return threshold_field_; }
  QComboBox* dither_combo() const { return dither_combo_; }
  QCheckBox* invert_check() const { return invert_check_; }
  QComboBox* background_combo() const { return background_combo_; }
  QComboBox* layout_combo() const { return layout_combo_; }
  QLineEdit* name_field() const { return name_field_; }
  QCheckBox* progmem_check() const { return progmem_check_; }

 signals:
  // Only the user's changes; Show() and the setters report nothing.
  void ThresholdEdited(const QString& text);
  void DitherChosen(pixtrate::Dither dither);
  void InvertToggled(bool invert);
  void BackgroundChosen(pixtrate::Background background);
  void LayoutChosen(pixtrate::BitLayout layout);
  void NameEdited(const QString& text);
  void StorageToggled(pixtrate::Storage storage);

 private:
  QLabel* MakeLabel(const char* name, int row, const char* text);
  // `tips` holds one text for each item, shown on hover in the list.
  QComboBox* MakeCombo(const char* name, int row,
                       std::span<const std::string_view> items,
                       std::span<const char* const> tips);

  NumericField* threshold_field_ = nullptr;
  QComboBox* dither_combo_ = nullptr;
  QCheckBox* invert_check_ = nullptr;
  QComboBox* background_combo_ = nullptr;
  QComboBox* layout_combo_ = nullptr;
  QLineEdit* name_field_ = nullptr;
  QCheckBox* progmem_check_ = nullptr;
  std::array<QWidget*, 7> tab_order_{};
  bool name_refused_ = false;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_OPTIONS_PANEL_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_CONTROL_IDS_H_
#define PIXTRATE_UI_CONTROL_IDS_H_

#include <QObject>

namespace pixtrate {
Q_NAMESPACE

// The window's controls by number; events name the control they come from.
enum class ControlId : int {
  kLoadButton = 0,
  kSaveButton = 1,
  kPreviewArea = 2,
  kWidthLabel = 3,
  kHeightLabel = 4,
  kWidthField = 5,
  kHeightField = 6,
  kKeepAspectCheck = 7,
  kPreviewView = 8,
  kCreditLink = 9,
  kCodeView = 10,
  kProgressBar = 11,
  kMainSplitter = 12,
  kZoomInButton = 13,
  kZoomOutButton = 14,
  kZoomField = 15,
};
Q_ENUM_NS(ControlId)

inline constexpr int kControlCount = 16;

}  // namespace pixtrate

#endif  // PIXTRATE_UI_CONTROL_IDS_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_FOCUS_MARK_H_
#define PIXTRATE_UI_FOCUS_MARK_H_

class QFrame;

namespace pixtrate {

// The preview area and the code view are framed scroll areas whose
// viewports, unlike a text field's, show nothing of the keyboard focus. This
// marks it on the frame: a line in the highlight colour along the inside of
// the frame, drawn after the frame while the control has the focus.
void DrawFocusMark(QFrame& frame);

}  // namespace pixtrate

#endif  // PIXTRATE_UI_FOCUS_MARK_H_

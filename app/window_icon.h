// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_WINDOW_ICON_H_
#define PIXTRATE_APP_WINDOW_ICON_H_

#include <QIcon>

namespace pixtrate {

// The program's icon, drawn at each size the desktop asks for (16 to 256
// pixels); built into the program so that it shows without an installation.
QIcon PixtrateIcon();

}  // namespace pixtrate

#endif  // PIXTRATE_APP_WINDOW_ICON_H_

// SPDX-License-Identifier: MIT
#include "app/window_start.h"

#include <QFile>
#include <QTimer>

#include "ui/app_controller.h"

namespace pixtrate {

void StartWindow(AppController& controller,
                 const std::optional<std::string>& image) {
  controller.Start();
  if (!image) return;
  // Queued rather than called here, so that the window is up first and a
  // message about the file is modal to a window the user can see.
  const QString path = QFile::decodeName(QByteArray::fromStdString(*image));
  QTimer::singleShot(0, &controller,
                     [&controller, path] { controller.LoadFile(path); });
}

}  // namespace pixtrate

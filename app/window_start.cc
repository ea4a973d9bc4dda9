// SPDX-License-Identifier: MIT
#include "app/window_start.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "ui/app_controller.h"

namespace pixtrate {

void StartWindow(AppController& controller,
                 const std::optional<std::string>& image) {
  // exit(), not quit(): since Qt 6 quit() first asks every window to close,
  // and the window refuses (it leaves closing to the controller), so a
  // request made outside a close event would end nothing.
  QObject::connect(&controller, &AppController::QuitRequested, &controller,
                   [] { QCoreApplication::exit(0); });
  controller.Start();
  if (!image) return;
  // Queued rather than called here, so that the window is up first and a
  // message about the file is modal to a window the user can see.
  const QString path = QFile::decodeName(QByteArray::fromStdString(*image));
  QTimer::singleShot(0, &controller,
                     [&controller, path] { controller.LoadFile(path); });
}

}  // namespace pixtrate

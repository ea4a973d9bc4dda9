// SPDX-License-Identifier: MIT
// Pixtrate's window: everything happens in the controller. A picture named
// on the command line, as the desktop's "Open with" passes it, is loaded once
// the window is up. Run `pixtrate --help` for the options.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "app/version_text.h"
#include "app/window_icon.h"
#include "app/window_options.h"
#include "app/window_start.h"
#include "ui/app_controller.h"
#include "ui/qt_dialogs.h"
#include "ui/url_opener.h"

int main(int argc, char** argv) {
  using namespace pixtrate;
  switch (EarlyWindowRequest(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)))) {
    case WindowRequest::kVersion:
      std::fputs(PIXTRATE_VERSION_TEXT("pixtrate"), stdout);
      return 0;
    case WindowRequest::kHelp:
      std::fputs(kWindowUsage, stdout);
      return 0;
    case WindowRequest::kRun:
      break;
  }

  QApplication app(argc, argv);  // takes Qt's own options out of argv
  std::string error;
  const std::optional<WindowArguments> arguments = ParseWindowArguments(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)),
      &error);
  if (!arguments) {
    std::fprintf(stderr, "pixtrate: %s\nTry 'pixtrate --help'.\n",
                 error.c_str());
    return 2;
  }
  // Ties the window to the installed desktop entry (its icon and name) on
  // desktops that look windows up by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(PIXTRATE_APP_ID));
  QApplication::setWindowIcon(PixtrateIcon());

  QtDialogs dialogs;
  DesktopUrlOpener urls;
  AppController controller(dialogs, urls);
  QObject::connect(&controller, &AppController::QuitRequested, &app,
                   &QApplication::quit);
  StartWindow(controller, arguments->image);
  dialogs.SetParent(&controller.window());
  app.exec();
  return 0;
}

// SPDX-License-Identifier: MIT
// Pixtrate's window: everything happens in the controller. A picture named
// on the command line, as the desktop's "Open with" passes it, is loaded once
// the window is up. Run `pixtrate --help` for the options; they are read
// before Qt starts, so that they work without a display.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/version_text.h"
#include "app/window_icon.h"
#include "app/window_options.h"
#include "app/window_start.h"
#include "core/base/memory_block.h"
#include "core/fields/file_replacer.h"
#include "ui/app_controller.h"
#include "ui/qt_dialogs.h"
#include "ui/url_opener.h"

namespace {

// Whether Qt will find a display: one named by the environment, or a
// platform chosen by -platform or QT_QPA_PLATFORM (such as offscreen).
bool HasDisplay(const std::vector<const char*>& qt_arguments) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  for (const char* arg : qt_arguments) {
    const std::string_view a = arg;
    if (a == "-platform" || a == "--platform" || a.starts_with("-platform=") ||
        a.starts_with("--platform=")) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pixtrate;
  const WindowCommandLine command_line = ParseWindowCommandLine(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
  switch (command_line.request) {
    case WindowRequest::kVersion:
      std::fputs(PIXTRATE_VERSION_TEXT("pixtrate"), stdout);
      return 0;
    case WindowRequest::kHelp:
      std::fputs(kWindowUsage, stdout);
      return 0;
    case WindowRequest::kUsageError:
      std::fprintf(stderr, "pixtrate: %s\nTry 'pixtrate --help'.\n",
                   command_line.error.c_str());
      return 2;
    case WindowRequest::kRun:
      break;
  }
  RemoveTemporaryFilesOnSignals();
  // Without a display Qt ends the process in an abort; say so instead.
  if (!HasDisplay(command_line.qt_arguments)) {
    std::fputs(
        "pixtrate: there is no display to show the window on (neither "
        "DISPLAY nor WAYLAND_DISPLAY is set); pixtrate-cli converts "
        "without one\n",
        stderr);
    return 1;
  }

  // Qt gets its own options and nothing else: it reads options even after
  // "--". The strings are argv's own, which live as long as main.
  std::vector<char*> qt_argv = {argv[0]};
  for (const char* arg : command_line.qt_arguments) {
    qt_argv.push_back(const_cast<char*>(arg));
  }
  int qt_argc = static_cast<int>(qt_argv.size());
  qt_argv.push_back(nullptr);
  QApplication app(qt_argc, qt_argv.data());
  // Ties the window to the installed desktop entry (its icon and name) on
  // desktops that look windows up by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(PIXTRATE_APP_ID));
  QApplication::setWindowIcon(PixtrateIcon());

  GiveLargeAllocationsBack();
  QtDialogs dialogs;
  DesktopUrlOpener urls;
  AppController controller(dialogs, urls);
  StartWindow(controller, command_line.image);
  dialogs.SetParent(&controller.window());
  app.exec();
  return 0;
}

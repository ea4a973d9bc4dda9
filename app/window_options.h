// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_WINDOW_OPTIONS_H_
#define PIXTRATE_APP_WINDOW_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrate {

// The window's command line is read whole before Qt starts: making the
// application object needs a display, and without one Qt ends the process,
// so --help, --version and usage errors are settled first. Qt's own options
// are recognised here and handed to Qt alone.
enum class WindowRequest { kRun, kVersion, kHelp, kUsageError };

// One of Qt's command-line options: QGuiApplication's, the X11 platform's
// and QApplication's, each also spelled with two dashes ("--platform").
// Those that take a value take the next argument, or "=VALUE" where Qt
// accepts it (-style=fusion).
struct QtOption {
  std::string_view name;
  bool takes_value;
  bool takes_equals_value;
};
std::span<const QtOption> QtOptions();

struct WindowCommandLine {
  WindowRequest request = WindowRequest::kRun;
  std::optional<std::string> image;  // loaded at start-up when given
  // Qt's options and their values, in order, for the application object:
  // Qt never sees the rest, so a picture named "-reverse" after "--" stays
  // a picture.
  std::vector<const char*> qt_arguments;
  std::string error;  // one line, for kUsageError
};

// The arguments after the program name. Options are read in order: --help
// (-h) or --version ends the reading, as does an unknown option or a Qt
// option without its value (a usage error). "--" ends the options; at most
// one picture may be named.
WindowCommandLine ParseWindowCommandLine(std::span<const char* const> args);

// The text that --help prints.
extern const char kWindowUsage[];

}  // namespace pixtrate

#endif  // PIXTRATE_APP_WINDOW_OPTIONS_H_

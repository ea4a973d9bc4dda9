// SPDX-License-Identifier: MIT
#include "app/window_options.h"

#include <string_view>

namespace pixtrate {

const char kWindowUsage[] =
    "Usage: pixtrate [IMAGE]\n"
    "\n"
    "Turns a picture into C source for AVR firmware, in a window. IMAGE, when\n"
    "given, is loaded at start-up as \"load image ...\" would load it.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text\n"
    "  --version      print the version\n"
    "\n"
    "Qt's own options, such as -platform, are accepted too. pixtrate-cli does\n"
    "the same conversion without a window.\n";

WindowRequest EarlyWindowRequest(std::span<const char* const> args) {
  for (const char* arg : args) {
    const std::string_view a = arg;
    if (a == "--") break;
    if (a == "--version") return WindowRequest::kVersion;
    if (a == "-h" || a == "--help") return WindowRequest::kHelp;
  }
  return WindowRequest::kRun;
}

std::optional<WindowArguments> ParseWindowArguments(
    std::span<const char* const> args, std::string* error) {
  WindowArguments parsed;
  bool options_ended = false;
  for (const char* arg : args) {
    const std::string_view a = arg;
    if (!options_ended && a == "--") {
      options_ended = true;
    } else if (!options_ended && a.size() > 1 && a[0] == '-') {
      *error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    } else if (parsed.image) {
      *error = "unexpected argument '" + std::string(a) +
               "': only one image can be opened";
      return std::nullopt;
    } else {
      parsed.image = std::string(a);
    }
  }
  return parsed;
}

}  // namespace pixtrate

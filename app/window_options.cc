// SPDX-License-Identifier: MIT
#include "app/window_options.h"

namespace pixtrate {
namespace {

// From Qt's documentation of QGuiApplication and QApplication, and what
// Qt 6's X11 platform takes out of the arguments besides.
constexpr QtOption kQtOptions[] = {
    {"-platform", true, false},      {"-platformpluginpath", true, false},
    {"-platformtheme", true, false}, {"-plugin", true, false},
    {"-qmljsdebugger", true, true},  {"-qwindowgeometry", true, false},
    {"-qwindowicon", true, false},   {"-qwindowtitle", true, false},
    {"-reverse", false, false},      {"-session", true, false},
    {"-display", true, false},       {"-geometry", true, false},
    {"-title", true, false},         {"-icon", true, false},
    {"-name", true, false},          {"-visual", true, false},
    {"-nograb", false, false},       {"-dograb", false, false},
    {"-style", true, true},          {"-stylesheet", true, true},
    {"-widgetcount", false, false},
};

// The Qt option an argument is, and whether its value is in it ("=").
const QtOption* QtOptionOf(std::string_view arg, bool* value_attached) {
  // Qt reads "--platform" as "-platform".
  if (arg.starts_with("--")) arg.remove_prefix(1);
  for (const QtOption& option : kQtOptions) {
    if (arg == option.name) {
      *value_attached = false;
      return &option;
    }
    if (option.takes_equals_value && arg.starts_with(option.name) &&
        arg.size() > option.name.size() && arg[option.name.size()] == '=') {
      *value_attached = true;
      return &option;
    }
  }
  return nullptr;
}

WindowCommandLine UsageError(std::string error) {
  WindowCommandLine refused;
  refused.request = WindowRequest::kUsageError;
  refused.error = std::move(error);
  return refused;
}

}  // namespace

const char kWindowUsage[] =
    "Usage: pixtrate [QT OPTIONS] [--] [IMAGE]\n"
    "\n"
    "Turns a picture into C source for AVR firmware, in a window. IMAGE, when\n"
    "given, is loaded at start-up as \"load image ...\" would load it.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text\n"
    "  --version      print the version\n"
    "  --             end of the options: IMAGE may start with '-'\n"
    "\n"
    "Qt's own options, such as -platform NAME, -style NAME or -display\n"
    "DISPLAY, are accepted too. pixtrate-cli does the same conversion without\n"
    "a window.\n"
    "\n"
    "Exit status: 0 when the window is closed, 2 for a usage error.\n";

std::span<const QtOption> QtOptions() { return kQtOptions; }

WindowCommandLine ParseWindowCommandLine(std::span<const char* const> args) {
  WindowCommandLine parsed;
  bool options_ended = false;
  std::string extra_image;  // a second picture: refused once all is read
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (arg == "--version") {
        parsed.request = WindowRequest::kVersion;
        return parsed;
      }
      if (arg == "-h" || arg == "--help") {
        parsed.request = WindowRequest::kHelp;
        return parsed;
      }
      bool value_attached = false;
      const QtOption* qt = QtOptionOf(arg, &value_attached);
      if (qt == nullptr) {
        return UsageError("unknown option '" + std::string(arg) + "'");
      }
      parsed.qt_arguments.push_back(args[i]);
      if (value_attached && arg.ends_with('=')) {
        return UsageError("option '" + std::string(arg) + "' needs a value");
      }
      if (qt->takes_value && !value_attached) {
        if (i + 1 >= args.size()) {
          return UsageError("option '" + std::string(arg) + "' needs a value");
        }
        parsed.qt_arguments.push_back(args[++i]);
      }
    } else if (parsed.image) {
      if (extra_image.empty()) extra_image = arg;
    } else {
      parsed.image = std::string(arg);
    }
  }
  if (!extra_image.empty()) {
    return UsageError("unexpected argument '" + extra_image +
                      "': only one image can be opened");
  }
  return parsed;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_WINDOW_OPTIONS_H_
#define PIXTRATE_APP_WINDOW_OPTIONS_H_

#include <optional>
#include <span>
#include <string>

namespace pixtrate {

// What the window's command line asks for. Qt takes its own options (such as
// -platform) out of the arguments when the application object is made, which
// needs a display; --version and --help must work without one, so they are
// picked out first and the rest is read afterwards.
enum class WindowRequest { kRun, kVersion, kHelp };

// Looks only for --version and --help (-h) before a "--"; the first wins.
WindowRequest EarlyWindowRequest(std::span<const char* const> args);

// What is left for the window once Qt has taken its options.
struct WindowArguments {
  std::optional<std::string> image;  // loaded at start-up when given
};

// The arguments after the program name that Qt left: at most one picture,
// "--" ending the options. nullopt with a one-line `error` for a usage error.
std::optional<WindowArguments> ParseWindowArguments(
    std::span<const char* const> args, std::string* error);

// The text that --help prints.
extern const char kWindowUsage[];

}  // namespace pixtrate

#endif  // PIXTRATE_APP_WINDOW_OPTIONS_H_

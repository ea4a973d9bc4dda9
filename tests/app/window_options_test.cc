// SPDX-License-Identifier: MIT
// The window's command line, read before Qt starts: --version, --help,
// usage errors, Qt's own options (handed to Qt alone) and at most one
// picture. Run: ctest -R WindowOptions
#include "app/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrate {
namespace {

std::span<const char* const> Args(const std::vector<const char*>& args) {
  return {args.data(), args.size()};
}

std::string Joined(const std::vector<const char*>& args) {
  std::string joined;
  for (const char* a : args) joined += std::string(a) + " ";
  return joined;
}

TEST(WindowOptionsTest, VersionAndHelpEndTheReadingInOrder) {
  struct {
    std::vector<const char*> args;
    WindowRequest want;
  } const cases[] = {
      {{}, WindowRequest::kRun},
      {{"logo.png"}, WindowRequest::kRun},
      {{"--version"}, WindowRequest::kVersion},
      {{"-platform", "offscreen", "--version"}, WindowRequest::kVersion},
      {{"--help"}, WindowRequest::kHelp},
      {{"-h", "--version"}, WindowRequest::kHelp},  // the first wins
      {{"--", "--version"}, WindowRequest::kRun},   // a file of that name
      // A Qt option's value is no option of ours.
      {{"-qwindowtitle", "--version"}, WindowRequest::kRun},
      // Two pictures are only refused once the options are read.
      {{"a.png", "b.png", "--help"}, WindowRequest::kHelp},
      // An unknown option ends the reading before a later --help.
      {{"--bogus", "--help"}, WindowRequest::kUsageError},
      {{"-version"}, WindowRequest::kUsageError},  // neither ours nor Qt's
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWindowCommandLine(Args(c.args)).request, c.want)
        << Joined(c.args);
  }
}

TEST(WindowOptionsTest, TakesAtMostOnePicture) {
  struct {
    std::vector<const char*> args;
    std::optional<std::string> image;  // nullopt in `error` cases
    const char* error;                 // empty when the arguments are fine
  } const cases[] = {
      {{}, std::nullopt, ""},
      {{"logo.png"}, "logo.png", ""},
      {{"/tmp/with space.png"}, "/tmp/with space.png", ""},
      {{"-"}, "-", ""},  // a file named "-", as the desktop may pass it
      {{"--", "-odd.png"}, "-odd.png", ""},
      {{"--", "-reverse"}, "-reverse", ""},  // not Qt's after "--"
      {{"a.png", "b.png"},
       std::nullopt,
       "unexpected argument 'b.png': only one image can be opened"},
      {{"a.png", "--", "b.png", "c.png"},
       std::nullopt,
       "unexpected argument 'b.png': only one image can be opened"},
      {{"--frobnicate"}, std::nullopt, "unknown option '--frobnicate'"},
      {{"-x", "a.png"}, std::nullopt, "unknown option '-x'"},
      {{"-sync"}, std::nullopt, "unknown option '-sync'"},  // Qt 4's
      {{"a.png", "-platform"},
       std::nullopt,
       "option '-platform' needs a value"},
      {{"-style="}, std::nullopt, "option '-style=' needs a value"},
  };
  for (const auto& c : cases) {
    const WindowCommandLine parsed = ParseWindowCommandLine(Args(c.args));
    if (*c.error != '\0') {
      EXPECT_EQ(parsed.request, WindowRequest::kUsageError) << Joined(c.args);
      EXPECT_EQ(parsed.error, c.error) << Joined(c.args);
    } else {
      EXPECT_EQ(parsed.request, WindowRequest::kRun)
          << Joined(c.args) << ": " << parsed.error;
      EXPECT_EQ(parsed.image, c.image) << Joined(c.args);
      EXPECT_TRUE(parsed.qt_arguments.empty()) << Joined(c.args);
    }
  }
}

// Qt's options reach Qt with their values, and nothing else does.
TEST(WindowOptionsTest, QtOptionsGoToQtWithTheirValues) {
  struct {
    std::vector<const char*> args;
    std::vector<std::string> qt;
    std::optional<std::string> image;
  } const cases[] = {
      {{"-platform", "offscreen", "logo.png"},
       {"-platform", "offscreen"},
       "logo.png"},
      {{"--platform", "xcb", "-display", ":1", "-reverse", "--", "-style"},
       {"--platform", "xcb", "-display", ":1", "-reverse"},
       "-style"},
      // The value of a Qt option may look like an option or a picture.
      {{"-style", "fusion", "-qwindowtitle", "-h", "-session", "a.png"},
       {"-style", "fusion", "-qwindowtitle", "-h", "-session", "a.png"},
       std::nullopt},
      {{"-style=fusion", "-stylesheet=look.qss", "x.png", "-widgetcount"},
       {"-style=fusion", "-stylesheet=look.qss", "-widgetcount"},
       "x.png"},
      {{"-qmljsdebugger=port:1234"},
       {"-qmljsdebugger=port:1234"},
       std::nullopt},
  };
  for (const auto& c : cases) {
    const WindowCommandLine parsed = ParseWindowCommandLine(Args(c.args));
    ASSERT_EQ(parsed.request, WindowRequest::kRun)
        << Joined(c.args) << ": " << parsed.error;
    EXPECT_EQ(std::vector<std::string>(parsed.qt_arguments.begin(),
                                       parsed.qt_arguments.end()),
              c.qt)
        << Joined(c.args);
    EXPECT_EQ(parsed.image, c.image) << Joined(c.args);
  }
  // Every option of the table, in both spellings; a value follows those
  // that take one.
  for (const QtOption& option : QtOptions()) {
    // Appended: GCC 12 warns falsely (-Wrestrict) about "-" + name.
    const std::string one_dash(option.name);
    const std::string two_dashes = std::string("-").append(option.name);
    for (const std::string& spelling : {one_dash, two_dashes}) {
      std::vector<const char*> args = {spelling.c_str()};
      if (option.takes_value) args.push_back("value");
      args.push_back("picture.png");
      const WindowCommandLine parsed = ParseWindowCommandLine(Args(args));
      EXPECT_EQ(parsed.request, WindowRequest::kRun) << spelling;
      EXPECT_EQ(parsed.image, "picture.png") << spelling;
      EXPECT_EQ(parsed.qt_arguments.size(), option.takes_value ? 2u : 1u)
          << spelling;
    }
  }
}

}  // namespace
}  // namespace pixtrate

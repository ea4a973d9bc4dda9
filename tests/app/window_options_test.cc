// SPDX-License-Identifier: MIT
// The window's command line: --version and --help before Qt starts, then at
// most one picture. Run: ctest -R WindowOptions
#include "app/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrate {
namespace {

std::span<const char* const> Args(const std::vector<const char*>& args) {
  return {args.data(), args.size()};
}

TEST(WindowOptionsTest, VersionAndHelpAreFoundBeforeTheEndOfOptions) {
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
      {{"-version"}, WindowRequest::kRun},          // not ours: Qt's to judge
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(EarlyWindowRequest(Args(c.args)), c.want) << joined;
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
      {{"a.png", "b.png"},
       std::nullopt,
       "unexpected argument 'b.png': only one image can be opened"},
      {{"--frobnicate"}, std::nullopt, "unknown option '--frobnicate'"},
      {{"-x", "a.png"}, std::nullopt, "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    std::string error;
    const std::optional<WindowArguments> parsed =
        ParseWindowArguments(Args(c.args), &error);
    if (*c.error != '\0') {
      EXPECT_FALSE(parsed) << joined;
      EXPECT_EQ(error, c.error) << joined;
    } else {
      ASSERT_TRUE(parsed) << joined << ": " << error;
      EXPECT_EQ(parsed->image, c.image) << joined;
    }
  }
}

}  // namespace
}  // namespace pixtrate

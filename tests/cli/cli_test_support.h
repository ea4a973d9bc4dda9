// SPDX-License-Identifier: MIT
// Running pixtrate-cli as a program from the tests, and the fixture
// pictures they share.
#ifndef PIXTRATE_TESTS_CLI_CLI_TEST_SUPPORT_H_
#define PIXTRATE_TESTS_CLI_CLI_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/input/fixture_files.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {

// A test with a folder of its own under the system's temporary folder,
// removed with everything in it afterwards.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const {
    return (folder_ / name).string();
  }

  std::filesystem::path folder_;
};

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the arguments (each quoted for the shell) and
// collects its exit status and both output streams. The program inherits
// this process's limits (a FileSizeLimit, for one).
CliRun RunCli(const std::vector<std::string>& args);

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// A 24-bit TGA (rows top-down) of width x height, each pixel's channels
// (blue, green, red) from `channel(x, y, c)`.
std::string TgaFile(const std::string& name, int width, int height,
                    int (*channel)(int x, int y, int c));
// The same with 32 bits, `alpha(x, y)` for the fourth byte.
std::string TgaFileWithAlpha(const std::string& name, int width, int height,
                             int (*channel)(int x, int y, int c),
                             int (*alpha)(int x, int y));

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_CLI_CLI_TEST_SUPPORT_H_

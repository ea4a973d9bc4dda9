// SPDX-License-Identifier: MIT
#include "tests/cli/cli_test_support.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pixtrate::testing {

void FolderTest::SetUp() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "pixtrate-cli-XXXXXX");
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
}

void FolderTest::TearDown() { std::filesystem::remove_all(folder_); }

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

CliRun RunCli(const std::vector<std::string>& args) {
  const auto out = WriteTempFile("cli.out", Bytes{});
  const auto err = WriteTempFile("cli.err", Bytes{});
  std::string command = std::string("'") + PIXTRATE_CLI + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

namespace {

std::string Tga(const std::string& name, int width, int height, int depth,
                int (*channel)(int x, int y, int c),
                int (*alpha)(int x, int y)) {
  Bytes b = TgaHeader(2, width, height, depth, 0x20);  // rows top-down
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c)
        b.push_back(static_cast<uint8_t>(channel(x, y, c)));
      if (depth == 32) b.push_back(static_cast<uint8_t>(alpha(x, y)));
    }
  }
  return WriteTempFile(name, b).string();
}

}  // namespace

std::string TgaFile(const std::string& name, int width, int height,
                    int (*channel)(int x, int y, int c)) {
  return Tga(name, width, height, 24, channel, nullptr);
}

std::string TgaFileWithAlpha(const std::string& name, int width, int height,
                             int (*channel)(int x, int y, int c),
                             int (*alpha)(int x, int y)) {
  return Tga(name, width, height, 32, channel, alpha);
}

}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// pixtrate-cli --fit, --align and --display: the fitted picture as decode
// writes it, the options a display stands for and those that win over it,
// the list of displays, and the values refused. Run: ctest -R CliFit
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/image/image_table.h"
#include "input/loader.h"
#include "tests/cli/cli_test_support.h"

namespace pixtrate::testing {
namespace {

using CliFitTest = FolderTest;

// 40 x 10, all one red.
std::string RedPicture() {
  return TgaFile("red.tga", 40, 10, [](int, int, int c) {
    return c == 2 ? 200 : 20;  // blue, green, red
  });
}

// A decoded picture as rows of letters: 'r' red, 'w' white, 'k' black,
// '?' anything else.
std::vector<std::string> Letters(const std::string& png) {
  ImageTable table;
  if (!LoadImageFile(table, SourceImage, png)) return {"not loaded"};
  const PixelAccess access = table.OpenPixelAccess(SourceImage);
  std::vector<std::string> rows;
  for (int y = 0; y < access.height(); ++y) {
    std::string row;
    for (int x = 0; x < access.width(); ++x) {
      const ColorValue c = access.ReadPixel(x, y);
      row += c == MakeColor(200, 20, 20) ? 'r'
             : c == kWhite               ? 'w'
             : c == kBlack               ? 'k'
                                         : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// 40 x 10 into 8 x 6 is 8 x 2 (2 rows of 8), in the free 4 rows as the
// alignment says, on white.
TEST_F(CliFitTest, DecodeWritesTheContainedPicture) {
  const std::string red = RedPicture();
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> rows;
  } cases[] = {
      {{"--fit", "contain"},
       {"wwwwwwww", "wwwwwwww", "rrrrrrrr", "rrrrrrrr", "wwwwwwww",
        "wwwwwwww"}},
      {{"--fit", "contain", "--align", "top-left"},
       {"rrrrrrrr", "rrrrrrrr", "wwwwwwww", "wwwwwwww", "wwwwwwww",
        "wwwwwwww"}},
      {{"--align", "bottom-right", "--fit", "contain"},
       {"wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "rrrrrrrr",
        "rrrrrrrr"}},
      {{"--fit", "cover"},
       {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr",
        "rrrrrrrr"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"decode", red, "-W", "8",
                                     "-H",     "6", "-o", Path("fit.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(args) << run.err;
    EXPECT_EQ(Letters(Path("fit.png")), c.rows)
        << ::testing::PrintToString(c.options);
  }
}

// The canvas of contain is the --background colour: a light picture on
// black, converted to mono and drawn back by read.
TEST_F(CliFitTest, TheCanvasIsTheBackground) {
  const std::string light =
      TgaFile("light.tga", 10, 40, [](int, int, int) { return 240; });
  const CliRun convert =
      RunCli({"convert", light, "-W", "6", "-H", "4", "--fit", "contain",
              "--align", "right", "--background", "black", "-o", Path("x.h")});
  ASSERT_EQ(convert.status, 0) << convert.err;
  const CliRun read = RunCli({"read", Path("x.h"), "-o", Path("x.png")});
  ASSERT_EQ(read.status, 0) << read.err;
  // 10 x 40 into 6 x 4 is 1 x 4, at the right.
  EXPECT_EQ(Letters(Path("x.png")),
            (std::vector<std::string>{"kkkkkw", "kkkkkw", "kkkkkw", "kkkkkw"}));
}

// Every frame of --frames is fitted as a still picture is: its arrays are
// those of the frame, composed by ImageMagick, converted on its own.
TEST_F(CliFitTest, FramesAreFittedAsStillPictures) {
  const std::string draw = " -size 17x9 xc:white -fill black -draw ";
  ASSERT_EQ(
      std::system(("cd '" + folder_.string() + "' && /usr/bin/convert" + draw +
                   "'rectangle 0,0 4,4' a.gif && /usr/bin/convert" + draw +
                   "'rectangle 6,2 12,8' b.gif && /usr/bin/convert "
                   "a.gif b.gif anim.gif && /usr/bin/convert anim.gif "
                   "-coalesce frame%d.png")
                      .c_str()),
      0);
  const std::vector<std::string> fit = {
      "-W", "8", "-H", "8", "--fit", "contain", "--align", "bottom-left"};
  std::vector<std::string> args = {"convert", Path("anim.gif"), "--frames",
                                   "--name", "f"};
  args.insert(args.end(), fit.begin(), fit.end());
  const CliRun frames = RunCli(args);
  ASSERT_EQ(frames.status, 0) << frames.err;
  for (const char* i : {"0", "1"}) {
    args = {"convert", Path(std::string("frame") + i + ".png"), "--name",
            std::string("f_") + i};
    args.insert(args.end(), fit.begin(), fit.end());
    const CliRun still = RunCli(args);
    ASSERT_EQ(still.status, 0) << still.err;
    // The still picture's code without the line end that ends the output.
    EXPECT_NE(frames.out.find(still.out.substr(0, still.out.size() - 2)),
              std::string::npos)
        << "frame " << i << ":\n"
        << still.out << "\nnot in\n"
        << frames.out;
  }
}

// The displays that must be there, stated here: name, size, format.
struct Display {
  const char* name;
  const char* width;
  const char* height;
  const char* format;
};
constexpr Display kDisplays[] = {
    {"ssd1306-128x64", "128", "64", "mono"},
    {"ssd1306-128x32", "128", "32", "mono"},
    {"sh1106-128x64", "128", "64", "mono"},
    {"pcd8544-84x48", "84", "48", "mono"},
    {"ssd1322-256x64", "256", "64", "grey4"},
    {"ssd1327-128x128", "128", "128", "grey4"},
    {"st7735-160x128", "160", "128", "rgb565"},
    {"st7789-240x240", "240", "240", "rgb565"},
    {"ili9341-320x240", "320", "240", "rgb565"},
    {"epd-2in13-250x122", "250", "122", "mono"},
    {"epd-2in9-296x128", "296", "128", "mono"},
    {"epd-4in2-400x300", "400", "300", "mono"},
    {"epd-2in9-296x128-red", "296", "128", "black-red"},
    {"arduboy-128x64", "128", "64", "mono"},
};

// --display NAME is -W, -H, --format and --fit contain, each of which an
// option given anywhere on the line replaces: the code is the same bytes.
TEST_F(CliFitTest, ADisplayStandsForItsOptionsAndGivenOnesWin) {
  const std::string red = RedPicture();
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>
      cases;
  for (const Display& d : kDisplays) {
    cases.push_back({{"--display", d.name},
                     {"-W", d.width, "-H", d.height, "--format", d.format,
                      "--fit", "contain"}});
  }
  cases.push_back({{"-W", "100", "--display", "ssd1306-128x64"},
                   {"-W", "100", "-H", "64", "--fit", "contain"}});
  cases.push_back({{"--display", "ssd1306-128x64", "-H", "$20"},
                   {"-W", "128", "-H", "32", "--fit", "contain"}});
  cases.push_back(
      {{"--format", "grey2", "--display", "st7735-160x128"},
       {"-W", "160", "-H", "128", "--format", "grey2", "--fit", "contain"}});
  cases.push_back(
      {{"--display", "ssd1327-128x128", "--fit", "cover", "--align", "top"},
       {"-W", "128", "-H", "128", "--format", "grey4", "--fit", "cover",
        "--align", "top"}});
  cases.push_back({{"--fit", "stretch", "--display", "pcd8544-84x48"},
                   {"-W", "84", "-H", "48"}});
  for (const auto& [display, spelled] : cases) {
    std::vector<std::string> a = {"convert", red}, b = a;
    a.insert(a.end(), display.begin(), display.end());
    b.insert(b.end(), spelled.begin(), spelled.end());
    const CliRun with_display = RunCli(a);
    const CliRun with_options = RunCli(b);
    EXPECT_EQ(with_display.status, 0) << ::testing::PrintToString(a);
    EXPECT_EQ(with_options.status, 0) << ::testing::PrintToString(b);
    EXPECT_FALSE(with_display.out.empty());
    EXPECT_EQ(with_display.out, with_options.out)
        << ::testing::PrintToString(display) << " against "
        << ::testing::PrintToString(spelled);
  }
}

// One line a display: its name, its size, its format and a description;
// the same with a command or without one, and before any check.
TEST_F(CliFitTest, DisplayListPrintsTheTable) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--display", "list"},
        std::vector<std::string>{"convert", "--display", "list"},
        std::vector<std::string>{"decode", "missing.png", "--display",
                                 "list"}}) {
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(args) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    size_t listed = 0;
    for (std::string line; std::getline(lines, line); ++listed) {
      std::istringstream words(line);
      std::string name, width, x, height, format, description;
      words >> name >> width >> x >> height >> format;
      std::getline(words, description);
      EXPECT_EQ(x, "x") << line;
      EXPECT_FALSE(description.empty()) << line;
      const Display* want = nullptr;
      for (const Display& d : kDisplays) {
        if (d.name == name) want = &d;
      }
      if (want == nullptr) {
        // A display beyond those stated here is fine, if it can be used.
        EXPECT_EQ(RunCli({"convert", RedPicture(), "--display", name}).status,
                  0)
            << line;
        continue;
      }
      EXPECT_EQ(width, want->width) << line;
      EXPECT_EQ(height, want->height) << line;
      EXPECT_EQ(format, want->format) << line;
    }
    EXPECT_GE(listed, std::size(kDisplays));
    for (const Display& d : kDisplays) {
      EXPECT_NE(run.out.find(std::string(d.name) + " "), std::string::npos)
          << d.name;
    }
  }
}

TEST_F(CliFitTest, BadValuesExitWithTwoAndNameTheOption) {
  const std::string red = RedPicture();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--fit", "contain", "-W", "10"},
       "--fit needs both --width and --height: the picture fits a canvas of "
       "that size"},
      {{"-H", "10", "--fit", "cover"},
       "--fit needs both --width and --height: the picture fits a canvas of "
       "that size"},
      {{"--fit", "stretch"},
       "--fit needs both --width and --height: the picture fits a canvas of "
       "that size"},
      {{"--fit", "fill", "-W", "10", "-H", "10"},
       "--fit takes stretch, contain or cover, not 'fill'"},
      {{"--align", "middle"},
       "--align takes center, top, bottom, left, right, top-left, top-right, "
       "bottom-left or bottom-right, not 'middle'"},
      {{"--align", "top", "-W", "10", "-H", "10"},
       "--align does not suit --fit stretch: the stretched picture fills the "
       "whole size"},
      {{"--display", "ssd1306"},
       "--display takes the name of a display (--display list prints them), "
       "not 'ssd1306'"},
      {{"--fit", "contain", "-W", "10", "-H", "10", "-k"},
       "--keep-aspect does not suit --fit contain: the picture keeps its "
       "shape within --width x --height"},
      {{"-k", "--display", "ssd1306-128x64"},
       "--keep-aspect does not suit --fit contain (of --display "
       "ssd1306-128x64): the picture keeps its shape within --width x "
       "--height"},
      {{"--fit"}, "option '--fit' needs a value"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"convert", "decode"}) {
      std::vector<std::string> args = {command, red, "-o", Path("x.png")};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
      EXPECT_EQ(run.err, "pixtrate-cli: " + c.message + "\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(RunCli({"read", "x.h", "--fit", "contain", "-o", "x.png"}).status,
            2);
  EXPECT_EQ(RunCli({"info", red, "--display", "ssd1306-128x64"}).status, 2);
}

}  // namespace
}  // namespace pixtrate::testing

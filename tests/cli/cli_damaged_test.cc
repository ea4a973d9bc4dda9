// SPDX-License-Identifier: MIT
// pixtrate-cli on files cut short and on animations converted without
// --frames, run as a program: what it writes, what it says on standard
// error, and --strict. Run: ctest -R 'CliDamaged|CliAnimation'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/input/animation_files.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// Varied pixels, so that no format stores them in a few bytes.
std::vector<uint8_t> Noise(int count) {
  std::vector<uint8_t> bytes;
  uint64_t state = 7;
  for (int i = 0; i < count; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    bytes.push_back(static_cast<uint8_t>(state >> 56));
  }
  return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  WriteText(path, std::string(bytes.begin(), bytes.end()));
}

class CliDamagedTest : public FolderTest {
 protected:
  // A PNG, a GIF animation and a WebP file, each whole under `name`.whole
  // and cut at 60 % under `name`.
  std::vector<std::string> CutFiles() {
    const std::string tga =
        TgaFile("noise.tga", 40, 120, [](int x, int y, int c) {
          return (x * 37 + y * 101 + c * 59) * (x + 3) % 251;
        });
    EXPECT_EQ(RunCli({"decode", tga, "-o", Path("noise.png")}).status, 0);
    WriteText(Path("cut.png.whole"), ReadText(Path("noise.png")));
    const std::vector<uint8_t> noise = Noise(24 * 16);
    GifFrameFields frame = {.width = 24, .height = 16, .indices = {}};
    for (uint8_t v : noise) frame.indices.push_back(v % 8);
    WriteBytes(Path("cut.gif.whole"),
               MakeGif({.width = 24,
                        .height = 16,
                        .palette = kPalette,
                        .frames = {frame, frame, frame, frame, frame}}));
    WriteBytes(Path("cut.webp.whole"),
               MakeLossyWebp(64, 64, Noise(64 * 64 * 4), false));
    std::vector<std::string> cut;
    for (const char* name : {"cut.png", "cut.gif", "cut.webp"}) {
      const std::string whole = ReadText(Path(std::string(name) + ".whole"));
      EXPECT_GT(whole.size(), 200u) << name;
      WriteText(Path(name), whole.substr(0, whole.size() * 6 / 10));
      cut.push_back(Path(name));
    }
    return cut;
  }
};

// A file cut short converts what could be read, with one warning line that
// names the file and what is missing; --strict makes it an error: exit 1,
// one message, nothing written. decode and info do the same.
TEST_F(CliDamagedTest, CutFileWarnsAndStrictRefusesIt) {
  for (const std::string& path : CutFiles()) {
    SCOPED_TRACE(path);
    const std::string warning =
        "pixtrate-cli: warning: " + path + " is cut short: ";
    const CliRun convert = RunCli({"convert", path, "-o", Path("out.h")});
    EXPECT_EQ(convert.status, 0);
    EXPECT_TRUE(convert.err.starts_with(warning)) << convert.err;
    EXPECT_TRUE(fs::exists(Path("out.h")));
    if (path.ends_with(".png") || path.ends_with(".webp")) {
      EXPECT_TRUE(convert.err.ends_with(" are missing\n")) << convert.err;
    } else {
      EXPECT_TRUE(convert.err.find(" frames") != std::string::npos)
          << convert.err;
    }
    const CliRun info = RunCli({"info", path});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(info.err.starts_with(warning)) << info.err;

    const std::string refused = "pixtrate-cli: " + path + ": cut short: ";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", path, "--strict", "-o",
                                   Path("strict.h")},
          {"convert", path, "--strict", "--frames", "-o", Path("strict.h")},
          {"decode", path, "--strict", "-o", Path("strict.png")},
          {"info", path, "--strict"}}) {
      const CliRun strict = RunCli(args);
      EXPECT_EQ(strict.status, 1) << args[0];
      EXPECT_EQ(strict.out, "") << args[0];
      EXPECT_TRUE(strict.err.starts_with(refused) &&
                  strict.err.ends_with(" (--strict)\n") &&
                  strict.err.find('\n') + 1 == strict.err.size())
          << strict.err;
    }
    EXPECT_FALSE(fs::exists(Path("strict.h")));
    EXPECT_FALSE(fs::exists(Path("strict.png")));

    // The whole file: not a word, with --strict or without.
    const CliRun whole =
        RunCli({"convert", path + ".whole", "--strict", "--frames"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
  }
}

// Several pictures: each one's warning, in the order given; with --strict
// one cut file means no output at all.
TEST_F(CliDamagedTest, WarningsOfSeveralPicturesComeInTheirOrder) {
  const std::vector<std::string> cut = CutFiles();
  const CliRun all = RunCli({"convert", cut[0], cut[2], "-o", Path("all.h")});
  EXPECT_EQ(all.status, 0);
  const size_t first = all.err.find(cut[0] + " is cut short");
  const size_t second = all.err.find(cut[2] + " is cut short");
  EXPECT_NE(first, std::string::npos) << all.err;
  EXPECT_NE(second, std::string::npos) << all.err;
  EXPECT_LT(first, second);
  const CliRun strict = RunCli({"convert", cut[0] + ".whole", cut[2],
                                "--strict", "-o", Path("strict.h")});
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(fs::exists(Path("strict.h")));
}

using CliAnimationTest = FolderTest;

// Without --frames an animation gives its first frame and a note that
// names the frame count and --frames; info prints the count. A still
// picture is one frame and gets no note.
TEST_F(CliAnimationTest, FirstFrameComesWithANoteAndInfoCountsFrames) {
  GifFrameFields frame = {.width = 2, .height = 2, .indices = {1, 2, 3, 4}};
  const std::string gif = Path("walk.gif");
  WriteBytes(gif, MakeGif({.width = 2,
                           .height = 2,
                           .palette = kPalette,
                           .frames = {frame, frame, frame}}));
  const CliRun first = RunCli({"convert", gif});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "pixtrate-cli: note: " + gif +
                           " holds 3 frames; the first was converted "
                           "(--frames converts them all)\n");
  const CliRun all = RunCli({"convert", gif, "--frames"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.err, "");
  const CliRun info = RunCli({"info", gif});
  EXPECT_TRUE(info.out.ends_with("\nframes: 3\n")) << info.out;

  const std::string still = Path("still.gif");
  WriteBytes(
      still,
      MakeGif(
          {.width = 2, .height = 2, .palette = kPalette, .frames = {frame}}));
  const CliRun one = RunCli({"convert", still});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err, "");
  EXPECT_TRUE(RunCli({"info", still}).out.ends_with("\nframes: 1\n"));
}

// GIF delays of 0 and 10 ms are played as 100 ms by browsers, and written
// so; others as stored.
TEST_F(CliAnimationTest, ShortGifDelaysBecomeWhatBrowsersPlay) {
  std::vector<GifFrameFields> frames;
  for (int delay_cs : {0, 1, 2, 7, 50}) {
    frames.push_back(
        {.width = 1, .height = 1, .indices = {1}, .delay_cs = delay_cs});
  }
  const std::string gif = Path("fast.gif");
  WriteBytes(
      gif,
      MakeGif(
          {.width = 1, .height = 1, .palette = kPalette, .frames = frames}));
  const CliRun run = RunCli({"convert", gif, "--frames", "--name", "fast"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string start = "fast_delays_ms[] = {\r\n";
  const size_t delays = run.out.find(start);
  ASSERT_NE(delays, std::string::npos) << run.out;
  const size_t from = delays + start.size();
  EXPECT_EQ(run.out.substr(from, run.out.find("\r\n};", from) - from),
            " 100, 100, 20, 70, 500");
}

}  // namespace
}  // namespace pixtrate::testing

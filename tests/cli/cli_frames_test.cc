// SPDX-License-Identifier: MIT
// pixtrate-cli convert with every frame of an animation, tables of
// pictures, packed arrays and turned pictures, run as a program: the text
// against what the core makes of the same pictures, and read back.
// Run: ctest -R 'CliFrames|CliPack|CliTurn'
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/code/code_reader.h"
#include "core/code/image_code.h"
#include "core/convert/pixel_formats.h"
#include "core/image/image_table.h"
#include "core/image/turn.h"
#include "core/pack/packed_array.h"
#include "input/loader.h"
#include "tests/cli/cli_test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

CodeFile Code(const std::string& text) {
  std::string error;
  std::optional<CodeFile> file = ReadCode(text, &error);
  EXPECT_TRUE(file) << error;
  return file.value_or(CodeFile());
}

std::vector<uint8_t> Bytes(const FoundArray* array) {
  std::vector<uint8_t> bytes;
  if (array == nullptr) return {0xEE};  // no such array
  for (uint16_t entry : array->entries) {
    bytes.push_back(static_cast<uint8_t>(entry));
  }
  return bytes;
}

// The code of a picture file as the core makes it, `name` for its arrays.
std::string CoreCode(const std::string& path, OutputOptions options,
                     const std::string& name) {
  ImageTable table;
  if (!LoadImageFile(table, SourceImage, path)) return "not loaded";
  options.name = name;
  return GenerateImageCode(table, SourceImage, options);
}

using CliFramesTest = FolderTest;

// Every frame as its own arrays, with all the options, then the count, the
// table of addresses and the delays (a GIF's hundredths times 10). The
// frames are those ImageMagick composes, converted one by one.
TEST_F(CliFramesTest, EveryFrameWithItsTables) {
  const std::string draw = " -size 17x9 xc:white -fill black -draw ";
  ASSERT_EQ(Shell("cd '" + folder_.string() + "' && /usr/bin/convert" + draw +
                  "'rectangle 0,0 4,4' a.gif && /usr/bin/convert" + draw +
                  "'rectangle 6,2 12,8' b.gif && /usr/bin/convert" + draw +
                  "'circle 8,4 8,1' c.gif && /usr/bin/convert -delay 20 a.gif "
                  "-delay 35 b.gif -delay 7 c.gif anim.gif && /usr/bin/convert "
                  "anim.gif -coalesce frame%d.png"),
            0);
  const std::vector<std::string> args = {
      "--format", "grey2", "--dither", "atkinson", "-W", "12", "-k", "--pack"};
  std::vector<std::string> convert = {"convert", Path("anim.gif"), "--frames",
                                      "--name", "walk"};
  convert.insert(convert.end(), args.begin(), args.end());
  const CliRun run = RunCli(convert);
  ASSERT_EQ(run.status, 0) << run.err;
  const CodeFile file = Code(run.out);

  CliRun resized;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The same frame, converted on its own by the CLI.
    std::vector<std::string> one = {"convert",
                                    Path("frame" + std::to_string(i) + ".png"),
                                    "--name", "walk_" + std::to_string(i)};
    one.insert(one.end(), args.begin(), args.end());
    resized = RunCli(one);
    ASSERT_EQ(resized.status, 0);
    const std::string name = "walk_" + std::to_string(i);
    EXPECT_EQ(Bytes(file.Find(name)), Bytes(Code(resized.out).Find(name)));
    EXPECT_EQ(file.defines.count(name + "_unpacked_size"), 1u);
  }
  EXPECT_EQ(file.defines.at("walk_frame_count"), 3u);
  EXPECT_NE(run.out.find("static const uint8_t *const walk_frames[] PROGMEM = "
                         "{\r\n walk_0,\r\n walk_1,\r\n walk_2\r\n};\r\n"),
            std::string::npos)
      << run.out;
  const FoundArray* delays = file.Find("walk_delays_ms");
  ASSERT_NE(delays, nullptr);
  EXPECT_EQ(delays->entries, (std::vector<uint16_t>{200, 350, 70}));
  EXPECT_NE(run.out.find("static const uint16_t PROGMEM walk_delays_ms[]"),
            std::string::npos);

  // A still picture is one frame; without --frames, an animation is its
  // first frame.
  const CliRun still =
      RunCli({"convert", Path("frame1.png"), "--frames", "--name", "still"});
  ASSERT_EQ(still.status, 0);
  EXPECT_EQ(Code(still.out).defines.at("still_frame_count"), 1u);
  EXPECT_EQ(Code(still.out).Find("still_delays_ms")->entries,
            std::vector<uint16_t>{0});
  const CliRun first = RunCli({"convert", Path("anim.gif"), "--name", "x"});
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out,
            CoreCode(Path("frame0.png"), OutputOptions(), "x") + "\r\n");
}

// --table lists the pictures' arrays in the order given, one table per
// plane.
TEST_F(CliFramesTest, TableOfPictures) {
  const std::string a =
      TgaFile("logo-big.tga", 5, 3, [](int x, int, int) { return x * 60; });
  const std::string b =
      TgaFile("8x8.tga", 8, 8, [](int x, int y, int) { return (x ^ y) * 30; });
  const CliRun run = RunCli({"convert", a, b, "--table", "icons", "--format",
                             "black-yellow", "--storage", "const"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("#define icons_count 2\r\n"
                         "static const uint8_t *const icons_black[] = {\r\n"
                         " logo_big_black,\r\n _8x8_black\r\n};\r\n"
                         "static const uint8_t *const icons_yellow[] = {\r\n"
                         " logo_big_yellow,\r\n _8x8_yellow\r\n};\r\n"),
            std::string::npos)
      << run.out;
  const CliRun clash = RunCli({"convert", a, b, "--table", "_8x8"});
  EXPECT_EQ(clash.status, 2);
  EXPECT_EQ(clash.err,
            "pixtrate-cli: --table _8x8 is the name of a picture's array\n");
  const CliRun frames = RunCli({"convert", a, "--table", "t", "--frames"});
  EXPECT_EQ(frames.status, 2);
  EXPECT_NE(frames.err.find("--table does not suit --frames"),
            std::string::npos);
}

// Packed arrays read back as the same picture in every format and layout,
// for small, wide, blank and noisy pictures; the packed stream unpacks to
// exactly the raw array.
TEST_F(CliFramesTest, PackedArraysReadBackInEveryFormatAndLayout) {
  std::mt19937 random(19);
  struct Picture {
    std::string file;
    int width, height;
  };
  std::vector<Picture> pictures = {
      {TgaFile("one.tga", 1, 1, [](int, int, int) { return 0; }), 1, 1},
      {TgaFile("noise.tga", 7, 3,
               [](int x, int y, int c) {
                 return (x * 97 + y * 41 + c * 13) % 256;
               }),
       7, 3},
      {TgaFile("white.tga", 130, 6, [](int, int, int) { return 255; }), 130, 6},
      {TgaFile("black.tga", 130, 6, [](int, int, int) { return 0; }), 130, 6},
  };
  int trips = 0;
  for (const FormatRow& format : FormatTable()) {
    for (BitLayout layout : format.Layouts()) {
      for (const Picture& picture : pictures) {
        const std::string where = std::string(format.name) + " " +
                                  std::string(NameOf(layout)) + " " +
                                  std::to_string(picture.width) + "x" +
                                  std::to_string(picture.height);
        const std::vector<std::string> options = {
            "--format", std::string(format.name),
            "--layout", std::string(NameOf(layout)),
            "--name",   "p"};
        std::vector<std::string> raw = {"convert", picture.file, "-o",
                                        Path("raw.h")};
        raw.insert(raw.end(), options.begin(), options.end());
        std::vector<std::string> packed = raw;
        packed[3] = Path("packed.h");
        packed.push_back("--pack");
        ASSERT_EQ(RunCli(raw).status, 0) << where;
        ASSERT_EQ(RunCli(packed).status, 0) << where;
        // The stream holds exactly the raw array, for each plane.
        const CodeFile raw_file = Code(ReadText(Path("raw.h")));
        const CodeFile packed_file = Code(ReadText(Path("packed.h")));
        for (const FoundArray& array : raw_file.arrays) {
          std::vector<uint8_t> expected;
          for (uint16_t e : array.entries) {
            expected.push_back(static_cast<uint8_t>(e));
            if (LayoutOf(layout).entry_bits == 16) {
              expected.push_back(static_cast<uint8_t>(e >> 8));
            }
          }
          std::vector<uint8_t> unpacked;
          std::string problem;
          ASSERT_TRUE(
              Unpack(Bytes(packed_file.Find(array.name)), &unpacked, &problem))
              << where << " " << array.name << ": " << problem;
          EXPECT_EQ(unpacked, expected) << where << " " << array.name;
          EXPECT_EQ(packed_file.defines.at(array.name + "_unpacked_size"),
                    expected.size());
        }
        // read needs no option to see that the array is packed.
        for (const char* file : {"raw.h", "packed.h"}) {
          const CliRun read =
              RunCli({"read", Path(file), "--format", std::string(format.name),
                      "--layout", std::string(NameOf(layout)), "-o",
                      Path(std::string(file) + ".pam")});
          ASSERT_EQ(read.status, 0) << where << " " << file << ": " << read.err;
        }
        EXPECT_EQ(ReadText(Path("raw.h.pam")), ReadText(Path("packed.h.pam")))
            << where;
        ++trips;
      }
    }
  }
  EXPECT_EQ(trips, 4 * 24);
}

// A packed array that is cut short or changed is refused by read with a
// message; an array without the define that marks it packed is read as it
// stands, even when its bytes begin like a stream.
TEST_F(CliFramesTest, BrokenPackedArraysAreRefused) {
  const std::string image =
      TgaFile("x.tga", 40, 9, [](int x, int y, int) { return (x * y) % 256; });
  const CliRun run = RunCli({"convert", image, "--pack", "--name", "x"});
  ASSERT_EQ(run.status, 0);
  const CodeFile file = Code(run.out);
  const std::vector<uint8_t> stream = Bytes(file.Find("x"));
  const auto text_of = [](const std::vector<uint8_t>& bytes, size_t define) {
    std::string text = "#define x_unpacked_size " + std::to_string(define) +
                       "\n" + "static const uint8_t x[] = {";
    for (uint8_t b : bytes) text += std::to_string(b) + ",";
    return text + "};\n";
  };
  const size_t raw_size = file.defines.at("x_unpacked_size");
  std::vector<uint8_t> cut(stream.begin(), stream.end() - 2);
  std::vector<uint8_t> changed = stream;
  changed[2] = 0xB7;  // an unknown form
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", text_of(cut, raw_size)},
      {"unknown form", text_of(changed, raw_size)},
      {"wrong size", text_of(stream, raw_size + 1)},
  };
  for (const auto& c : cases) {
    WriteText(Path("broken.h"), c.text);
    const CliRun read = RunCli({"read", Path("broken.h"), "-o", Path("b.pam")});
    EXPECT_EQ(read.status, 1) << c.what;
    EXPECT_NE(read.err.find("the packed array x cannot be unpacked: "),
              std::string::npos)
        << c.what << ": " << read.err;
  }
  // Without its define the same bytes are a raw array: 0x00 0xC5 as its
  // width gives a picture 50432 wide, more than the array holds.
  WriteText(Path("plain.h"), text_of(stream, 0).substr(26));
  const CliRun plain = RunCli({"read", Path("plain.h"), "-o", Path("p.pam")});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("a 50432 x "), std::string::npos) << plain.err;
}

// The picture is turned before it is sized: -W then measures the turned
// picture. Bad values are refused naming the option.
TEST_F(CliFramesTest, TurnsComeBeforeTheSize) {
  const std::string image = TgaFile("wide.tga", 40, 10, [](int x, int y, int) {
    return x < 5 && y < 3 ? 0 : 255;
  });
  ImageTable table;
  ASSERT_TRUE(LoadImageFile(table, SourceImage, image));
  std::optional<RasterImage> turned = TurnedImage(
      *table.Find(SourceImage), Turn{Rotation::k90, Mirror::kHorizontal});
  ASSERT_TRUE(turned);
  table.Store(SourceImage, std::move(*turned));
  EXPECT_EQ(table.GetImageWidth(SourceImage), 10);
  const std::string expected =
      GenerateImageCode(table, SourceImage, OutputOptions()) + "\r\n";
  const CliRun run =
      RunCli({"convert", image, "--rotate", "90", "--mirror", "horizontal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  // 10 x 40 once turned: --width 5 with the aspect kept gives 5 x 20.
  const CliRun sized = RunCli({"convert", image, "--rotate", "270", "-W", "5",
                               "-k", "--layout", "pages"});
  ASSERT_EQ(sized.status, 0);
  EXPECT_NE(sized.out.find("#define imageData_width 5\r\n"
                           "#define imageData_height 20\r\n"),
            std::string::npos);
  const CliRun decoded =
      RunCli({"decode", image, "--rotate", "180", "-o", Path("d.pam")});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  for (const auto& [option, value, message] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"--rotate", "45", "--rotate takes 0, 90, 180 or 270, not '45'"},
           {"--mirror", "both",
            "--mirror takes none, horizontal or vertical, not 'both'"}}) {
    const CliRun bad = RunCli({"convert", image, option, value});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "pixtrate-cli: " + message + "\n");
  }
}

}  // namespace
}  // namespace pixtrate::testing

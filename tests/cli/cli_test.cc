// SPDX-License-Identifier: MIT
// pixtrate-cli as build scripts use it: run as a program on fixture files.
// Run: ctest -R Cli
#include "core/code/image_code.h"
#include "core/image/image_table.h"
#include "input/loader.h"
#include "tests/cli/cli_test_support.h"
#include "tests/input/fixture_files.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

// A 2 x 1 8-bit BMP: a light and a dark pixel.
std::string PaletteBmp() {
  const Bytes b = MakeBmp({.width = 2,
                           .height = 1,
                           .bpp = 8,
                           .palette = {0xF0F0F0, 0x102030},
                           .colours_used = 2,
                           .pixels = {0, 1, 0, 0}});
  return WriteTempFile("palette.bmp", b).string();
}

// A 1 x 2 32-bit TGA, top row first: (1, 2, 3) alpha 4, (5, 6, 7) alpha 0.
std::string AlphaTga() {
  const Bytes b = With(TgaHeader(2, 1, 2, 32, 0x20), {3, 2, 1, 4, 7, 6, 5, 0});
  return WriteTempFile("alpha.tga", b).string();
}

TEST(CliTest, InfoPrintsTheImageRecord) {
  const CliRun bmp = RunCli({"info", PaletteBmp()});
  EXPECT_EQ(bmp.status, 0) << bmp.err;
  EXPECT_EQ(bmp.out,
            "width: 2\nheight: 1\ndepth: 24\nsource-depth: 8\nalpha: no\n"
            "frames: 1\n");
  const CliRun tga = RunCli({"info", AlphaTga()});
  EXPECT_EQ(tga.out,
            "width: 1\nheight: 2\ndepth: 32\nsource-depth: 32\nalpha: yes\n"
            "frames: 1\n");
}

TEST(CliTest, DecodeWritesPamRowsTopDown) {
  const auto pam = WriteTempFile("out.pam", Bytes{});
  ASSERT_EQ(RunCli({"decode", AlphaTga(), "-o", pam.string()}).status, 0);
  EXPECT_EQ(ReadText(pam),
            std::string("P7\nWIDTH 1\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\n"
                        "TUPLTYPE RGB_ALPHA\nENDHDR\n") +
                std::string("\x01\x02\x03\x04\x05\x06\x07\x00", 8));
  ASSERT_EQ(RunCli({"decode", PaletteBmp(), "--output", pam.string()}).status,
            0);
  EXPECT_EQ(ReadText(pam),
            "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\n"
            "ENDHDR\n\xF0\xF0\xF0\x30\x20\x10");
}

// A 900 x 700 24-bit TGA of noise: a code text of megabytes, written in
// many pieces.
std::string NoiseTga() {
  Bytes b = TgaHeader(2, 900, 700, 24, 0);
  uint32_t state = 12345;
  for (int i = 0; i < 900 * 700 * 3; ++i) {
    state = state * 1103515245 + 12345;
    b.push_back(static_cast<uint8_t>(state >> 16));
  }
  return WriteTempFile("noise.tga", b).string();
}

std::string ExpectedSavedText(const std::string& image) {
  ImageTable table;
  if (!LoadImageFile(table, SourceImage, image)) return "not loaded";
  table.DuplicateImage(SourceImage, WorkingImage);
  return GenerateImageCode(table, WorkingImage) + "\r\n";
}

// The saved file of the window: the code text of the image at its own size,
// then one more CR LF; the same bytes on standard output and in a file.
TEST(CliTest, ConvertWritesTheCodeTextAndOneMoreLineBreak) {
  const std::string small = PaletteBmp();
  const std::string expected_small = ExpectedSavedText(small);
  ASSERT_TRUE(expected_small.ends_with("};\r\n\r\n"));
  // Width 2 and height 1, then the dark second pixel as bit 1.
  EXPECT_NE(expected_small.find("0x02, 0x00, 0x01, 0x00,\r\n 0x02\r\n};"),
            std::string::npos)
      << expected_small;

  for (const std::string& image : {small, NoiseTga()}) {
    const std::string expected = ExpectedSavedText(image);
    const CliRun to_stdout = RunCli({"convert", image});
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_TRUE(to_stdout.out == expected) << image;
    const auto file = WriteTempFile("code.h", Bytes{});
    const CliRun to_file = RunCli({"convert", image, "-o", file.string()});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_TRUE(to_file.out.empty());
    EXPECT_TRUE(ReadText(file) == expected) << image;
  }
}

// A full disk or a folder that is not there fails the run, whether the
// text is written at once or piece by piece, and the message gives the
// system's reason.
TEST(CliTest, AnOutputThatCannotBeWrittenExitsWithOne) {
  const struct {
    const char* output;
    const char* reason;
  } outputs[] = {{"/dev/full", "No space left on device"},
                 {"/nonexistent/code.h", "No such file or directory"}};
  for (const std::string& image : {PaletteBmp(), NoiseTga()}) {
    for (const auto& o : outputs) {
      const CliRun run = RunCli({"convert", image, "-o", o.output});
      EXPECT_EQ(run.status, 1) << image << " " << o.output;
      EXPECT_EQ(run.err, std::string("pixtrate-cli: ") + o.output + ": " +
                             o.reason + "\n");
    }
  }
}

// A 122 x 32 grey 24-bit TGA, the size of the window's start-up picture.
std::string StartSizeTga() {
  const Bytes b = With(TgaHeader(2, 122, 32, 24, 0), Bytes(122 * 32 * 3, 0x80));
  return WriteTempFile("start.tga", b).string();
}

std::string HeaderLine(const std::string& code) {
  const size_t start = code.find("\r\n") + 2;
  return code.substr(start, code.find("\r\n", start) - start);
}

// Sizes in the forms the window's fields show, applied by the window's
// rule: the side that follows with --keep-aspect stops at 1..2000 as the
// window's does, the typed side following it back from 2000.
TEST(CliTest, SizesAreReadAndAppliedAsTheWindowDoes) {
  const std::string image = StartSizeTga();
  struct {
    std::vector<std::string> options;
    const char* header;
  } const cases[] = {
      {{}, " 0x7A, 0x00, 0x20, 0x00,"},
      {{"--keep-aspect"}, " 0x7A, 0x00, 0x20, 0x00,"},
      {{"--width", "150", "--keep-aspect"}, " 0x96, 0x00, 0x27, 0x00,"},
      {{"-W", "1"}, " 0x01, 0x00, 0x20, 0x00,"},
      {{"-W", "2000"}, " 0xD0, 0x07, 0x20, 0x00,"},
      {{"-W", "$FF"}, " 0xFF, 0x00, 0x20, 0x00,"},
      {{"-W", "$7d0"}, " 0xD0, 0x07, 0x20, 0x00,"},
      {{"-H", "%1010"}, " 0x7A, 0x00, 0x0A, 0x00,"},
      {{"-W", " 0150\t"}, " 0x96, 0x00, 0x20, 0x00,"},
      {{"-W", "000000000000000001"}, " 0x01, 0x00, 0x20, 0x00,"},
      {{"-H", "64", "-k"}, " 0xF4, 0x00, 0x40, 0x00,"},
      {{"-W", "500", "-H", "64", "-k"}, " 0xF4, 0x00, 0x40, 0x00,"},
      {{"-W", "2000", "-H", "1", "-k"}, " 0x04, 0x00, 0x01, 0x00,"},
      // 7625 x 2000 from the height: the width stops at 2000 and the
      // height follows it back, 2000 / 3.8125 = 524.6.
      {{"-H", "2000", "-k"}, " 0xD0, 0x07, 0x0D, 0x02,"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", image};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(args);
    std::string shown;
    for (const std::string& o : c.options) shown += o + " ";
    EXPECT_EQ(run.status, 0) << shown << run.err;
    EXPECT_EQ(HeaderLine(run.out), c.header) << shown;
  }
}

// convert and decode take a size only as a whole number from 1 to 2000;
// anything else is a usage error naming the option, before any reading or
// writing.
TEST(CliTest, SizesThatAreNoWholeNumberFrom1To2000ExitWithTwo) {
  const std::string image = StartSizeTga();
  const auto out = std::filesystem::temp_directory_path() / "sized.pam";
  std::filesystem::remove(out);
  for (const char* text :
       {"abc",   "0x40", "1e3",   "",     " ",          "-5",        "+5",
        "10abc", "1 0",  "99999", "0",    "2001",       "$7D1",      "$",
        "%",     "%2",   "$G",    "12.5", "3000000000", "4294967297"}) {
    for (const char* option : {"--width", "-W", "--height", "-H"}) {
      const bool width = option[1] == 'W' || option[2] == 'w';
      const std::string message =
          std::string("pixtrate-cli: ") + (width ? "--width" : "--height") +
          " takes a whole number from 1 to 2000 (decimal, $hex or %binary), "
          "not '" +
          text + "'\n";
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"convert", image, option, text, "-k"},
            std::vector<std::string>{"decode", image, option, text, "-o",
                                     out.string()}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliTest, DecodeWritesTheResizedPicture) {
  const auto pam = std::filesystem::temp_directory_path() / "resized.pam";
  const CliRun run =
      RunCli({"decode", StartSizeTga(), "-W", "61", "-k", "-o", pam.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadText(pam);
  EXPECT_NE(text.find("WIDTH 61\nHEIGHT 16\n"), std::string::npos)
      << text.substr(0, 80);
  // A uniform grey stays that grey: the picture is not yet thresholded.
  EXPECT_EQ(static_cast<uint8_t>(text.back()), 0x80);
}

TEST(CliTest, UnreadableImagesExitWithOneAndSayWhy) {
  const std::string junk = WriteTempFile("junk.bin", Bytes(40, 0x55)).string();
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{"/nonexistent/x.png", "No such file or directory"},
               {junk, "not a recognised image"}};
  for (const auto& c : cases) {
    for (const char* command : {"info", "convert"}) {
      const CliRun run = RunCli({command, c.path});
      EXPECT_EQ(run.status, 1) << command << " " << c.path;
      EXPECT_EQ(run.err, "pixtrate-cli: " + c.path + ": " + c.reason + "\n");
      EXPECT_TRUE(run.out.empty());
    }
  }
}

TEST(CliTest, UsageErrorsExitWithTwo) {
  const std::string image = PaletteBmp();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"shrink", image},
      {"info"},
      {"decode", image},
      {"info", image, "-o", "x"},
      {"convert", image, "--colour", "10"},
      {"info", image, "--width", "10"},
      {"convert", image, "--height"},
      {"convert", image, "-o"},
      {"info", image, image},
  };
  for (const auto& args : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("pixtrate-cli: "), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"convert IMAGE", "info IMAGE", "decode IMAGE", "-o",
                           "--width", "--height", "--keep-aspect"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace pixtrate::testing

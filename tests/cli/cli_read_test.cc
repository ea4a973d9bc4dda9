// SPDX-License-Identifier: MIT
// pixtrate-cli read: arrays back into black-and-white pictures, from our own
// output in every layout and from hand-edited files. Run: ctest -R CliRead
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/image_code.h"
#include "core/image_table.h"
#include "input/decoder_registry.h"
#include "input/loader.h"
#include "tests/cli/cli_test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// A picture as rows of '#' (dark) and '.' (light).
using Rows = std::vector<std::string>;

// The rows of a GRAYSCALE PAM written by read: 0 dark, 255 light.
Rows RowsOfPam(const std::string& pam) {
  std::istringstream in(pam);
  std::string word;
  int width = 0, height = 0, depth = 0, maxval = 0;
  std::string tupltype;
  while (in >> word && word != "ENDHDR") {
    if (word == "WIDTH") in >> width;
    if (word == "HEIGHT") in >> height;
    if (word == "DEPTH") in >> depth;
    if (word == "MAXVAL") in >> maxval;
    if (word == "TUPLTYPE") in >> tupltype;
  }
  if (depth != 1 || maxval != 255 || tupltype != "GRAYSCALE") return {"bad"};
  const size_t data = pam.find("ENDHDR\n") + 7;
  if (pam.size() != data + static_cast<size_t>(width) * height) return {"size"};
  Rows rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<uint8_t>(pam[data + y * width + x]);
      row += v == 0 ? '#' : v == 255 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The rows of a picture loaded by our own loader (PNG output of read).
Rows RowsOfImage(const std::string& path) {
  EnableAllDecoders();
  const std::optional<RasterImage> image = LoadImage(path);
  if (!image) return {"not loaded"};
  Rows rows;
  for (int y = 0; y < image->height; ++y) {
    std::string row;
    for (int x = 0; x < image->width; ++x) {
      const ColorValue c = PixelAt(*image, x, y);
      row += c == kBlack ? '#' : c == kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The picture the converted array holds: the repainted picture of the
// core's conversion.
Rows RepaintedRows(const std::string& image, const OutputOptions& options) {
  EnableAllDecoders();
  ImageTable table;
  if (!LoadImageFile(table, SourceImage, image)) return {"not loaded"};
  if (GenerateImageCode(table, SourceImage, options).empty()) return {"empty"};
  PixelAccess access = table.OpenPixelAccess(SourceImage);
  Rows rows;
  for (int y = 0; y < access.height(); ++y) {
    std::string row;
    for (int x = 0; x < access.width(); ++x) {
      row += access.ReadPixel(x, y) == kBlack ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

Rows Enlarged(const Rows& rows, int k) {
  Rows out;
  for (const std::string& row : rows) {
    std::string wide;
    for (char c : row) wide += std::string(static_cast<size_t>(k), c);
    for (int i = 0; i < k; ++i) out.push_back(wide);
  }
  return out;
}

class CliReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cli-read-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const {
    return (folder_ / name).string();
  }
  std::string CodeFile(const std::string& text) const {
    const std::string path = Path("hand.h");
    WriteText(path, text);
    return path;
  }

  fs::path folder_;
};

// convert then read gives back the repainted picture, in every layout, as
// PAM and, enlarged, as PNG.
TEST_F(CliReadTest, RoundTripInEveryLayout) {
  const std::string image = TgaFile(
      "round.tga", 37, 21,
      [](int x, int y, int c) { return (x * 9 + y * 13 + c * 5) % 256; });
  for (const char* layout :
       {"pixtrate", "xbm", "msb-rows", "pages", "sprite"}) {
    OutputOptions options;
    options.layout = *LayoutNamed(layout);
    options.dither = Dither::kFloydSteinberg;
    const Rows expected = RepaintedRows(image, options);
    ASSERT_EQ(expected.size(), 21u);
    const std::string code = Path("round.h");
    ASSERT_EQ(RunCli({"convert", image, "--layout", layout, "--dither",
                      "floyd-steinberg", "-o", code})
                  .status,
              0);
    const CliRun pam =
        RunCli({"read", code, "--layout", layout, "-o", Path("round.pam")});
    ASSERT_EQ(pam.status, 0) << layout << pam.err;
    EXPECT_EQ(RowsOfPam(ReadText(Path("round.pam"))), expected) << layout;

    const CliRun png = RunCli({"read", code, "--layout", layout, "--scale", "3",
                               "-o", Path("round.PNG")});
    ASSERT_EQ(png.status, 0) << layout << png.err;
    EXPECT_EQ(RowsOfImage(Path("round.PNG")), Enlarged(expected, 3)) << layout;
  }
}

// With several arrays in a file, --name picks one; the first is the default.
TEST_F(CliReadTest, NameChoosesTheArray) {
  const std::string a =
      TgaFile("a.tga", 5, 3, [](int x, int, int) { return x < 2 ? 0 : 255; });
  const std::string b =
      TgaFile("b.tga", 4, 2, [](int, int y, int) { return y == 0 ? 0 : 255; });
  const std::string code = Path("two.h");
  ASSERT_EQ(RunCli({"convert", a, b, "--header", "-o", code}).status, 0);
  ASSERT_EQ(RunCli({"read", code, "-o", Path("first.pam")}).status, 0);
  EXPECT_EQ(RowsOfPam(ReadText(Path("first.pam"))),
            (Rows{"##...", "##...", "##..."}));
  ASSERT_EQ(RunCli({"read", code, "--name", "b", "-o", Path("b.pam")}).status,
            0);
  EXPECT_EQ(RowsOfPam(ReadText(Path("b.pam"))), (Rows{"####", "...."}));
}

// Files edited by hand: comments, any spacing, octal, binary, decimal and
// hexadecimal entries with suffixes, PROGMEM after the brackets, the size
// defines after the array, and other declarations around it.
TEST_F(CliReadTest, ReadsHandEditedFiles) {
  const std::string code = CodeFile(
      "/* A hand-made 10 x 3 bitmap, { braces } in a comment */\n"
      "#include <avr/pgmspace.h>\n"
      "struct Point { int x, y; } origin = {0, 0};\n"
      "const char* title = \"not = { an array }\";\n"
      "const unsigned char other[3] = { 1, 2, 3 };\n"
      "// the arrow\n"
      "const unsigned char arrow [ ] PROGMEM =\n"
      "{\n"
      "  0b00000001, 0x03 ,  7,   // row 0, row 1\n"
      "  017 , 0xFFu, 255\n"
      "  ,0,0x0 ,\r\n"
      "};\n"
      "#define arrow_width   10\n"
      "#  define arrow_height 3 /* rows */\n");
  // xbm: row 0 is 0x01 0x03, row 1 0x07 0x0F, row 2 0xFF 0xFF; bits beyond
  // the width are not drawn, bytes beyond the picture not read.
  const CliRun xbm = RunCli({"read", code, "--name", "arrow", "--layout", "xbm",
                             "-o", Path("arrow.pam")});
  ASSERT_EQ(xbm.status, 0) << xbm.err;
  EXPECT_EQ(RowsOfPam(ReadText(Path("arrow.pam"))),
            (Rows{"#.......##", "###.....##", "##########"}));
  // The same bytes with the leftmost pixel in bit 7.
  ASSERT_EQ(RunCli({"read", code, "--name", "arrow", "--layout", "msb-rows",
                    "-o", Path("msb.pam")})
                .status,
            0);
  EXPECT_EQ(RowsOfPam(ReadText(Path("msb.pam"))),
            (Rows{".......#..", ".....###..", "##########"}));
  // The first array, as pages of the size given: columns 1, 2, 3.
  ASSERT_EQ(RunCli({"read", code, "--layout", "pages", "--width", "3",
                    "--height", "2", "-o", Path("other.pam")})
                .status,
            0);
  EXPECT_EQ(RowsOfPam(ReadText(Path("other.pam"))), (Rows{"#.#", ".##"}));
}

TEST_F(CliReadTest, RefusesWhatItCannotDraw) {
  const std::string hand = CodeFile(
      "const uint8_t other[] = {1, 2, 3};\n"
      "const uint8_t big[] = {100, 0, 100, 0, 0xFF};\n"
      "const uint8_t wide[] = {1, 300};\n"
      "const uint8_t words[] = {1, two};\n"
      "const uint8_t zero[] = {0, 0, 5, 0};\n");
  const std::string empty = Path("empty.h");
  WriteText(empty, "// nothing here\n#define imageData_width 3\n");
  const std::string open = Path("open.h");
  WriteText(open, "const uint8_t a[] = {1, 2}; /* never closed");
  const struct {
    std::vector<std::string> args;
    std::string file;
    std::string reason;
  } cases[] = {
      {{"--name", "other", "--layout", "xbm", "--width", "16", "--height", "2"},
       hand,
       "the array other holds 3 bytes; a 16 x 2 picture in the xbm layout "
       "needs 4"},
      {{"--name", "big"},
       hand,
       "the array big holds 5 bytes; a 100 x 100 picture in the pixtrate "
       "layout needs 1254"},
      {{"--name", "other", "--layout", "pages"},
       hand,
       "the size of other is not known: give --width and --height, or "
       "'#define other_width' and '_height'"},
      {{"--name", "other"},
       hand,
       "the array other holds 3 bytes, too few for the 4 size bytes of the "
       "pixtrate layout"},
      {{"--name", "wide", "--layout", "sprite"},
       hand,
       "the array wide cannot be read: entry 2 is 300, more than a byte "
       "holds"},
      {{"--name", "words"},
       hand,
       "the array words cannot be read: entry 2 ('two') is not a byte value"},
      {{"--name", "zero"},
       hand,
       "the array zero gives a size of 0 x 5; each side must be 1 to 65535"},
      {{"--name", "logo"}, hand, "there is no array named logo"},
      {{}, empty, "there is no array in it"},
      {{}, open, "a comment (/*) is never closed"},
      {{}, Path("missing.h"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"read", c.file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", Path("refused.png")});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, "pixtrate-cli: " + c.file + ": " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(Path("refused.png")));
  }
}

// read's sizes are the array's (up to 65535, not convert's 2000) and its
// names are whoever's wrote the file: names that convert would not write
// are found.
TEST_F(CliReadTest, SizesAndNamesAreTheArraysOwn) {
  std::string bytes;
  for (int i = 0; i < 375; ++i) bytes += i % 2 != 0 ? "0xFF, " : "0, ";
  const std::string code = CodeFile(
      "static const uint8_t plain[] = {1};\n"
      "static const uint8_t _Wide[] = {" +
      bytes + "};\n");
  const CliRun run =
      RunCli({"read", code, "--name", "_Wide", "--layout", "xbm", "--width",
              "3000", "--height", "1", "-o", Path("wide.pam")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows rows = RowsOfPam(ReadText(Path("wide.pam")));
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 3000u);
  EXPECT_EQ(rows[0].substr(0, 32), "........########........########");
}

TEST_F(CliReadTest, BadValuesExitWithTwo) {
  const std::string code = CodeFile("const uint8_t a[] = {1, 0, 1, 0, 1};\n");
  const std::string out = Path("x.png");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--scale", "0", "-o", out},
       "--scale takes a whole number from 1 to 64, not '0'"},
      {{"--scale", "65", "-o", out},
       "--scale takes a whole number from 1 to 64, not '65'"},
      {{"--layout", "xbm", "--width", "8", "-o", out},
       "--width and --height go together"},
      {{"--layout", "xbm", "--width", "0", "--height", "2", "-o", out},
       "--width takes a whole number from 1 to 65535, not '0'"},
      {{"--layout", "pages", "--width", "8", "--height", "x", "-o", out},
       "--height takes a whole number from 1 to 65535, not 'x'"},
      {{"--width", "8", "--height", "2", "-o", out},
       "--width and --height are for the layouts xbm, msb-rows and pages: a "
       "pixtrate array holds its own size"},
      {{"--layout", "bitmap", "-o", out},
       "--layout takes pixtrate, xbm, msb-rows, pages or sprite, not 'bitmap'"},
      {{"--name", "a b", "-o", out},
       "--name 'a b' cannot name an array: a name holds only letters, digits "
       "and '_'"},
      {{"-o", Path("x.gif")},
       "read writes a .pam or .png file, not '" + Path("x.gif") + "'"},
      {{}, "read needs -o PICTURE.pam or PICTURE.png"},
      {{"--dither", "bayer", "-o", out},
       "unknown option '--dither' for read (see pixtrate-cli --help)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"read", code};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, "pixtrate-cli: " + c.message + "\n");
  }
}

}  // namespace
}  // namespace pixtrate::testing

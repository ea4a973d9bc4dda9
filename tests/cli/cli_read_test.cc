// SPDX-License-Identifier: MIT
// pixtrate-cli read: arrays back into the pictures a display shows, from our
// own output in every format and layout, from hand-edited files and from the
// X bitmaps other tools write. Run: ctest -R CliRead
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/code/image_code.h"
#include "core/convert/pixel_formats.h"
#include "core/image/image_table.h"
#include "input/loader.h"
#include "input/reader_table.h"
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

class CliReadTest : public FolderTest {
 protected:
  std::string CodeFile(const std::string& text) const {
    const std::string path = Path("hand.h");
    WriteText(path, text);
    return path;
  }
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
       "the array words cannot be read: entry 2 ('two') is not a number"},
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
       "--width and --height are for the layouts xbm, msb-rows, pages or "
       "words: a pixtrate array holds its own size"},
      {{"--layout", "bitmap", "-o", out},
       "--layout takes pixtrate, xbm, msb-rows, pages, sprite or words, not "
       "'bitmap'"},
      {{"--format", "grey4", "--layout", "pages", "-o", out},
       "--layout pages does not suit --format grey4, which takes msb-rows or "
       "xbm"},
      {{"--format", "cmyk", "-o", out},
       "--format takes mono, grey2, grey4, grey8, rgb565, black-red or "
       "black-yellow, not 'cmyk'"},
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

// A PAM file's pixels: width, height, channels (1 GRAYSCALE, 3 RGB) and
// the bytes, rows from the top.
struct PamPicture {
  int width = 0, height = 0, channels = 0;
  std::string bytes;
  bool operator==(const PamPicture&) const = default;
};
PamPicture ReadPam(const std::string& pam) {
  std::istringstream in(pam);
  PamPicture picture;
  std::string word, tupltype;
  while (in >> word && word != "ENDHDR") {
    if (word == "WIDTH") in >> picture.width;
    if (word == "HEIGHT") in >> picture.height;
    if (word == "DEPTH") in >> picture.channels;
    if (word == "TUPLTYPE") in >> tupltype;
  }
  picture.bytes = pam.substr(pam.find("ENDHDR\n") + 7);
  return picture;
}

// What the window shows of a picture converted with `options`: the core's
// repainted picture, as grey (mono, grey formats) or RGB.
PamPicture Repainted(const std::string& image, const OutputOptions& options) {
  ImageTable table;
  PamPicture picture;
  if (!LoadImageFile(table, SourceImage, image) ||
      GenerateImageCode(table, SourceImage, options).empty()) {
    return picture;
  }
  const FormatKind kind = FormatOf(options.format).kind;
  picture.channels =
      kind == FormatKind::kMono || kind == FormatKind::kGrey ? 1 : 3;
  const PixelAccess access = table.OpenPixelAccess(SourceImage);
  picture.width = access.width();
  picture.height = access.height();
  for (int y = 0; y < access.height(); ++y) {
    for (int x = 0; x < access.width(); ++x) {
      const ColorValue c = access.ReadPixel(x, y);
      picture.bytes += static_cast<char>(RedOf(c));
      if (picture.channels == 3) {
        picture.bytes += static_cast<char>(GreenOf(c));
        picture.bytes += static_cast<char>(BlueOf(c));
      }
    }
  }
  return picture;
}

// convert then read gives back what the window shows, for every format in
// every layout it takes, dithered and inverted where it takes that.
TEST_F(CliReadTest, RoundTripInEveryFormatAndLayout) {
  const std::string image =
      TgaFile("colours.tga", 23, 11, [](int x, int y, int c) {
        return c == 0   ? (x * 11) % 256
               : c == 1 ? (y * 23) % 256
                        : (x * y) % 256;
      });
  int trips = 0;
  for (const FormatRow& format : FormatTable()) {
    for (BitLayout layout : format.Layouts()) {
      for (const bool dithered : {false, true}) {
        OutputOptions options;
        options.format = format.value;
        options.layout = layout;
        options.name = "pic";
        std::vector<std::string> args = {
            "--format", std::string(format.name),
            "--layout", std::string(NameOf(layout)),
            "--name",   "pic"};
        if (dithered) {
          options.dither = Dither::kAtkinson;
          args.insert(args.end(), {"--dither", "atkinson"});
          if (format.takes_invert) {
            options.invert = true;
            args.push_back("--invert");
          }
        }
        const std::string where = std::string(format.name) + " " +
                                  std::string(NameOf(layout)) +
                                  (dithered ? " dithered" : "");
        const std::string code = Path("colours.h");
        std::vector<std::string> convert = {"convert", image, "-o", code};
        convert.insert(convert.end(), args.begin(), args.end());
        ASSERT_EQ(RunCli(convert).status, 0) << where;
        const CliRun read = RunCli(
            {"read", code, "--format", std::string(format.name), "--layout",
             std::string(NameOf(layout)), "-o", Path("colours.pam")});
        ASSERT_EQ(read.status, 0) << where << ": " << read.err;
        const PamPicture expected = Repainted(image, options);
        ASSERT_EQ(expected.width, 23) << where;
        EXPECT_TRUE(ReadPam(ReadText(Path("colours.pam"))) == expected)
            << where;
        // Without --layout, read takes the format's own first layout.
        if (layout == format.DefaultLayout()) {
          ASSERT_EQ(RunCli({"read", code, "--format", std::string(format.name),
                            "-o", Path("default.pam")})
                        .status,
                    0);
          EXPECT_TRUE(ReadPam(ReadText(Path("default.pam"))) == expected)
              << where;
        }
        ++trips;
      }
    }
  }
  EXPECT_EQ(trips, 2 * (5 + 2 + 2 + 2 + 3 + 5 + 5));
}

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The X bitmaps that ImageMagick and netpbm write (X11 with char entries,
// and netpbm's X10 with 16-bit words) read back exactly as the tools read
// them: their own picture of the file, as grey.
TEST_F(CliReadTest, ReadsTheXBitmapsOfOtherTools) {
  // 13 x 5, so that X10's 16-bit rows and X11's bytes differ.
  std::string pbm = "P1\n13 5\n";
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) pbm += ((x * 7 + y * 3) % 5 < 2) ? "1 " : "0 ";
    pbm += "\n";
  }
  WriteText(Path("in.pbm"), pbm);
  ASSERT_EQ(Shell("/usr/bin/convert '" + Path("in.pbm") + "' '" +
                  Path("magick.xbm") + "'"),
            0);
  ASSERT_EQ(Shell("/usr/bin/pbmtoxbm '" + Path("in.pbm") + "' > '" +
                  Path("netpbm.xbm") + "'"),
            0);
  ASSERT_EQ(Shell("/usr/bin/pbmtoxbm -x10 '" + Path("in.pbm") + "' > '" +
                  Path("x10.xbm") + "'"),
            0);
  ASSERT_NE(ReadText(Path("x10.xbm")).find("static short"), std::string::npos);
  for (const char* file : {"magick.xbm", "netpbm.xbm", "x10.xbm"}) {
    SCOPED_TRACE(file);
    const CliRun read = RunCli({"read", Path(file), "-o", Path("back.pam")});
    ASSERT_EQ(read.status, 0) << read.err;
    const PamPicture back = ReadPam(ReadText(Path("back.pam")));
    // ImageMagick's own reading of the same file, as 8-bit grey.
    ASSERT_EQ(Shell("/usr/bin/convert '" + Path(file) +
                    "' -depth 8 'gray:" + Path("magick.gray") + "'"),
              0);
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.bytes, ReadText(Path("magick.gray")));
  }
}

// netpbm's reading of an X bitmap (xbmtopbm), as 8-bit grey: 0 black, 255
// white, rows from the top. Empty when it cannot read the file.
std::string NetpbmGrey(const std::string& xbm, const std::string& pbm) {
  if (Shell("/usr/bin/xbmtopbm '" + xbm + "' | /usr/bin/pnmtoplainpnm > '" +
            pbm + "'") != 0) {
    return {};
  }
  std::istringstream plain(ReadText(pbm));
  std::string magic;
  int width = 0, height = 0;
  plain >> magic >> width >> height;
  std::string grey;
  // Plain PBM: '1' black, '0' white, blanks anywhere between.
  for (char bit; plain >> bit;) grey += static_cast<char>(bit == '1' ? 0 : 255);
  return grey;
}

// The X bitmaps that X11 itself installs (the xbitmaps package), 1x1 and 2x2
// among them, whose names begin with a digit: read sees each as ImageMagick
// and netpbm do.
TEST_F(CliReadTest, ReadsTheBitmapsOfX11) {
  const fs::path folder = "/usr/include/X11/bitmaps";
  if (!fs::exists(folder / "1x1")) {
    GTEST_SKIP() << "xbitmaps is not installed (scripts/install-deps.sh test)";
  }
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().string();
    SCOPED_TRACE(file);
    const CliRun read = RunCli({"read", file, "-o", Path("x11.pam")});
    ASSERT_EQ(read.status, 0) << read.err;
    const PamPicture back = ReadPam(ReadText(Path("x11.pam")));
    ASSERT_EQ(Shell("/usr/bin/convert 'xbm:" + file +
                    "' -depth 8 'gray:" + Path("magick.gray") + "'"),
              0);
    EXPECT_EQ(back.bytes, ReadText(Path("magick.gray")));
    EXPECT_EQ(back.bytes, NetpbmGrey(file, Path("netpbm.pbm")));
    ++files;
  }
  EXPECT_GE(files, 2);
}

// What convert writes under a .xbm name is an X bitmap that ImageMagick
// and netpbm open, and they see the picture that read sees.
TEST_F(CliReadTest, OurXBitmapOpensInOtherTools) {
  const std::string image = TgaFile("logo.tga", 21, 9, [](int x, int y, int) {
    return (x + 2 * y) % 3 ? 255 : 0;
  });
  const std::string xbm = Path("logo.xbm");
  ASSERT_EQ(RunCli({"convert", image, "-o", xbm}).status, 0);
  const std::string text = ReadText(xbm);
  EXPECT_TRUE(
      text.starts_with("#define logo_width 21\r\n#define logo_height 9\r\n"
                       "static unsigned char logo_bits[] = {\r\n"))
      << text.substr(0, 120);
  ASSERT_EQ(RunCli({"read", xbm, "-o", Path("ours.pam")}).status, 0);
  const PamPicture ours = ReadPam(ReadText(Path("ours.pam")));
  OutputOptions options;
  options.layout = BitLayout::kXbm;
  EXPECT_TRUE(ours == Repainted(image, options));
  ASSERT_EQ(Shell("/usr/bin/convert '" + xbm +
                  "' -depth 8 'gray:" + Path("magick.gray") + "'"),
            0);
  EXPECT_EQ(ours.bytes, ReadText(Path("magick.gray")));
  EXPECT_EQ(NetpbmGrey(xbm, Path("netpbm.pbm")), ours.bytes);
}

// An array that a reading without --layout or --format cannot suit says
// which option it needs, rather than what the wrong reading made of it.
TEST_F(CliReadTest, SaysWhichOptionAnArrayNeeds) {
  const std::string image = TgaFile("sign.tga", 20, 10, [](int x, int y, int) {
    return (x * 5 + y * 3) % 7 < 3 ? 0 : 250;
  });
  const std::string layout_needed =
      "the array imageData has its size in '#define imageData_width' and "
      "'_height', not in its first entries as the pixtrate layout has it: "
      "give --layout xbm, msb-rows or pages";
  const struct {
    std::vector<std::string> convert;
    std::vector<std::string> read;
    std::string reason;
  } cases[] = {
      {{"--layout", "pages"}, {}, layout_needed},
      {{"--layout", "msb-rows", "--header"}, {}, layout_needed},
      {{"--layout", "xbm"}, {}, layout_needed},
      {{"--layout", "pages", "--pack"}, {}, layout_needed},
      {{"--format", "rgb565"},
       {},
       "the array imageData is declared with 16-bit entries, as rgb565 "
       "arrays are: give --format rgb565"},
      {{"--format", "rgb565"},
       {"--format", "grey8"},
       "the array imageData is declared with 16-bit entries, as rgb565 "
       "arrays are: give --format rgb565"},
      // With the layout given, its own reading's message stands.
      {{"--layout", "pages"},
       {"--layout", "sprite"},
       "the array imageData holds 40 bytes; a 169 x 74 picture in the sprite "
       "layout needs 1692"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.convert));
    const std::string code = Path("sign.h");
    std::vector<std::string> convert = {"convert", image, "-o", code};
    convert.insert(convert.end(), c.convert.begin(), c.convert.end());
    ASSERT_EQ(RunCli(convert).status, 0);
    std::vector<std::string> read = {"read", code, "-o", Path("sign.pam")};
    read.insert(read.end(), c.read.begin(), c.read.end());
    const CliRun run = RunCli(read);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixtrate-cli: " + code + ": " + c.reason + "\n");
  }
  // A pixtrate array whose defines agree with its size entries is read.
  const std::string both = CodeFile(
      "#define both_width 3\n#define both_height 1\n"
      "const uint8_t both[] = {3, 0, 1, 0, 5};\n");
  ASSERT_EQ(RunCli({"read", both, "-o", Path("both.pam")}).status, 0);
  EXPECT_EQ(RowsOfPam(ReadText(Path("both.pam"))), (Rows{"#.#"}));
}

// Whether the loader reads `bytes` with `row`, asked in a child process so
// that this one opens no image library: once every reader's library is open
// in one process, the leak check of GCC 12's sanitizers crashes at exit
// while it scans their thread-local storage.
bool LoadedBy(const std::string& bytes, const std::string& file,
              const ImageDecoder* row) {
  const pid_t child = fork();
  if (child == 0) {
    const ImageDecoder* loaded = nullptr;
    const bool read =
        LoadImageBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size()),
                       file, nullptr, &loaded)
            .has_value();
    _exit(read && loaded == row ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A picture file given to read is named for what it is, by the formats of
// the reader table: every format with a signature, in a file that
// ImageMagick wrote and that the loader reads with that format's reader.
TEST_F(CliReadTest, NamesAPictureFileForWhatItIs) {
  const struct {
    const char* key;  // the reader table row's first suffix
    const char* magick;
    const char* reason;
  } cases[] = {
      {"bmp", "bmp", "it is a BMP picture: use convert"},
      {"ico", "ico", "it is an ICO picture: use convert"},
      {"j2k", "j2k", "it is a JPEG 2000 codestream picture: use convert"},
      {"jp2", "jp2", "it is a JPEG 2000 picture: use convert"},
      {"jpg", "jpg", "it is a JPEG picture: use convert"},
      {"png", "png", "it is a PNG picture: use convert"},
      {"tiff", "tiff", "it is a TIFF picture: use convert"},
      {"gif", "gif", "it is a GIF picture: use convert"},
      {"webp", "webp", "it is a WebP picture: use convert"},
  };
  std::vector<std::string> named;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const ImageDecoder* row = FindReader(c.key);
    ASSERT_NE(row, nullptr);
    named.push_back(c.key);
    // Named .h, as the C file it was taken for.
    const std::string file = Path(std::string("picture-") + c.key + ".h");
    ASSERT_EQ(Shell("/usr/bin/convert -size 5x3 gradient:red-blue '" +
                    std::string(c.magick) + ":" + file + "'"),
              0);
    EXPECT_TRUE(LoadedBy(ReadText(file), file, row));
    const CliRun run = RunCli({"read", file, "-o", Path("picture.pam")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixtrate-cli: " + file + ": " + c.reason + "\n");
  }
  // Every row but TGA, which has no signature to know it by: it stays a
  // file that is no C text.
  for (const ImageDecoder* row : ReaderTable()) {
    const std::string key(Words(row->suffixes).front());
    if (key == "tga") continue;
    EXPECT_NE(std::find(named.begin(), named.end(), key), named.end()) << key;
  }
  const std::string tga =
      TgaFile("tga.h", 2, 2, [](int, int, int) { return 9; });
  const CliRun run = RunCli({"read", tga, "-o", Path("picture.pam")});
  EXPECT_EQ(run.err,
            "pixtrate-cli: " + tga + ": it is no C text: byte 0 is a NUL\n");
}

}  // namespace
}  // namespace pixtrate::testing

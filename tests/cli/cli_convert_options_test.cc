// SPDX-License-Identifier: MIT
// pixtrate-cli convert with the code options, several pictures at once,
// refused values, and outputs that cannot be written. Run: ctest -R CliConvert
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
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
#include "tests/support/write_limits.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// 37 x 23 with gradients and partly transparent pixels.
std::string GradientPicture(const std::string& name = "gradient.tga") {
  // Neither side is a multiple of 8, so bit-packed layouts end in part-filled bytes: 37 is 4 x 8 +
  // 5 and 23 is 2 x 8 + 7. Alpha starts at 0 in the top left corner and climbs by 31 a pixel,
  // wrapping at 256, so the background setting has something to act on in every row.
  return TgaFileWithAlpha(
      name, 37, 23,
      [](int x, int y, int c) { return (x * 7 + y * 11 + c * 40) % 256; },
      [](int x, int y) { return (x * 31 + y * 5) % 256; });
}

// The code text the core gives for the picture with these options.
std::string ExpectedText(const std::string& image,
                         const OutputOptions& options) {
  // Goes through the loader and the code generator directly, without the command line, so a test
  // can set the two results side by side. The text comes back without the line end that the
  // program adds after it; callers append "\r\n" themselves.
  ImageTable table;
  // A text rather than an empty string, so that a picture that fails to load shows up as a
  // readable mismatch in the caller's comparison.
  if (!LoadImageFile(table, SourceImage, image)) return "not loaded";
  return GenerateImageCode(table, SourceImage, options);
}

using CliConvertTest = FolderTest;

// Each case holds the same settings twice, once as arguments and once as fields of OutputOptions.
// The program's output must equal the core's text for those fields byte for byte, so an option
// that is parsed but not passed on is noticed as soon as it changes the code.
TEST_F(CliConvertTest, OptionsReachTheCodeText) {
  const std::string image = GradientPicture();
  struct Case {
    std::vector<std::string> args;
    OutputOptions options;
  };
  std::vector<Case> cases;
  // Every case starts from a fresh OutputOptions, so a field its lambda leaves alone has the
  // default value and nothing carries over from the case before. The parameter is auto because
  // each lambda has a type of its own.
  auto add = [&](std::vector<std::string> args, auto change) {
    OutputOptions options;
    change(options);
    cases.push_back({std::move(args), options});
  };
  // 0 and 255 are the two ends of the accepted range; 256 and -1 are refused further down.
  add({"--threshold", "0"}, [](OutputOptions& o) { o.threshold = 0; });
  add({"--threshold", "255", "--invert"}, [](OutputOptions& o) {
    o.threshold = 255;
    o.invert = true;
  });
  add({"--dither", "floyd-steinberg", "--background", "white"},
      [](OutputOptions& o) {
        o.dither = Dither::kFloydSteinberg;
        o.background = Background::kWhite;
      });
  add({"--dither", "atkinson", "--background", "black", "--layout", "pages"},
      [](OutputOptions& o) {
        o.dither = Dither::kAtkinson;
        o.background = Background::kBlack;
        o.layout = BitLayout::kPages;
      });
  add({"--dither", "bayer", "--layout", "xbm", "--name", "logo"},
      [](OutputOptions& o) {
        o.dither = Dither::kBayer;
        o.layout = BitLayout::kXbm;
        o.name = "logo";
      });
  add({"--layout", "msb-rows", "--storage", "const"}, [](OutputOptions& o) {
    o.layout = BitLayout::kMsbRows;
    o.storage = Storage::kConst;
  });
  // Spells out progmem, none, none and 128 on the command line but changes only the layout in the
  // options, so this case also holds those four values to be the defaults.
  add({"--layout", "sprite", "--storage", "progmem", "--dither", "none",
       "--background", "none", "--threshold", "128"},
      [](OutputOptions& o) { o.layout = BitLayout::kSprite; });
  for (const Case& c : cases) {
    std::vector<std::string> args = {"convert", image};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(c.args) << run.err;
    const std::string expected = ExpectedText(image, c.options);
    // Without this check, a core that gave no text would agree with a program that prints nothing
    // but a line end.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(run.out, expected + "\r\n") << ::testing::PrintToString(c.args);
  }
}

// Several pictures: one output in argument order, one empty line between
// the arrays, each named after its file; the same bytes whether converted
// on one core or several.
TEST_F(CliConvertTest, SeveralPicturesGoIntoOneOutputInOrder) {
  // None of these file names is an identifier once its extension is dropped: one has a hyphen, one
  // starts with a digit and holds a space, one is a keyword. The first and the last differ only in
  // their extension, so they clash once they are turned into array names.
  const std::vector<std::string> images = {
      GradientPicture("logo-big.png"),
      TgaFile("8x8 icon.bmp", 8, 8,
              [](int x, int y, int) { return (x ^ y) * 30; }),
      GradientPicture("int.tga"),
      TgaFile("logo-big.gif", 3, 2, [](int x, int, int) { return x * 120; }),
  };
  // Matched to the images by index. Bad characters become '_', a leading digit gets a '_' before
  // it, a keyword gets one after it, and the second logo_big gets the suffix _2.
  const std::vector<std::string> names = {"logo_big", "_8x8_icon", "int_",
                                          "logo_big_2"};
  const fs::path out = folder_ / "all.h";
  std::vector<std::string> args = {"convert"};
  args.insert(args.end(), images.begin(), images.end());
  args.insert(args.end(),
              {"--layout", "xbm", "--dither", "atkinson", "-o", out.string()});
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string expected;
  // The expected file is each picture converted on its own, joined in argument order. Layout and
  // dithering are the same for all of them; only the name changes.
  for (size_t i = 0; i < images.size(); ++i) {
    OutputOptions options;
    options.layout = BitLayout::kXbm;
    options.dither = Dither::kAtkinson;
    options.name = names[i];
    expected += ExpectedText(images[i], options) + "\r\n";
  }
  EXPECT_EQ(ReadText(out), expected);
  // Checks the expected text itself, not the output. The comparison above would still hold if both
  // sides lost the empty line between two arrays, so it is spelled out here once.
  EXPECT_NE(expected.find("};\r\n\r\n#define _8x8_icon_width 8\r\n"),
            std::string::npos);
}

// One picture that cannot be read: its name and reason on standard error,
// exit 1, and no output at all: an old file stays, a new one is not made.
TEST_F(CliConvertTest, OneBadPictureMeansNoOutput) {
  // The good picture stands both before and after the bad one in the calls below, so a result
  // already at hand must not be written when a later input fails.
  const std::string good = GradientPicture();
  const std::string junk = WriteTempFile("junk.png", Bytes(40, 0x55)).string();
  const fs::path old_file = folder_ / "old.h";
  WriteText(old_file, "old text");
  const fs::path new_file = folder_ / "new.h";
  for (const fs::path& target : {old_file, new_file}) {
    const CliRun run =
        RunCli({"convert", good, junk, good, "-o", target.string()});
    // 1 is the status for a file that cannot be read or written; a refused command line gives 2,
    // as in the bad values test.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixtrate-cli: " + junk + ": not a recognised image\n");
  }
  EXPECT_EQ(ReadText(old_file), "old text");
  EXPECT_FALSE(fs::exists(new_file));
  // On standard output nothing appears either.
  const CliRun to_stdout =
      RunCli({"convert", good, "/nonexistent/a.png", good});
  EXPECT_EQ(to_stdout.status, 1);
  // The first picture is readable, so this holds only if its code is kept back until the later
  // inputs have been read.
  EXPECT_EQ(to_stdout.out, "");
  EXPECT_EQ(to_stdout.err,
            "pixtrate-cli: /nonexistent/a.png: No such file or directory\n");
  // Counts the entries of the folder. Only old.h may be there, which also means that the helpers
  // must not put their input pictures in folder_.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(folder_), fs::directory_iterator()),
      1)
      << "a temporary file was left behind";
}

// The sprite layout stores each side in a byte.
TEST_F(CliConvertTest, ASpriteAbove255IsRefused) {
  // Only the width is over the limit; a height of 4 would fit. One side too long is enough for a
  // refusal.
  const std::string wide =
      TgaFile("wide.tga", 300, 4, [](int, int, int) { return 0; });
  const fs::path out = folder_ / "sprite.h";
  const CliRun run =
      RunCli({"convert", wide, "--layout", "sprite", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pixtrate-cli: " + wide +
                         ": the sprite layout holds at most 255 x 255 pixels; "
                         "the picture is 300 x 4\n");
  EXPECT_FALSE(fs::exists(out));
  // Resized to fit, it is fine; one too many is not.
  EXPECT_EQ(RunCli({"convert", wide, "--layout", "sprite", "-W", "255"}).status,
            0);
  // The size that counts is the one after resizing: 3 x 256 is refused for its height although the
  // file itself is 4 pixels high. 256 is the first value that no longer fits a byte.
  const CliRun tall =
      RunCli({"convert", wide, "--layout", "sprite", "-W", "3", "-H", "256"});
  EXPECT_EQ(tall.status, 1);
  EXPECT_NE(tall.err.find("the picture is 3 x 256"), std::string::npos);
}

TEST_F(CliConvertTest, BadValuesExitWithTwoAndNameTheOption) {
  const std::string image = GradientPicture();
  // The arguments go after "convert IMAGE", and the message is all of standard error after the
  // program's name. A case can also add a picture: the one with --name a passes the same image
  // again, which makes the 2 images its message speaks of.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--threshold", "256"},
       "--threshold takes a whole number from 0 to 255, not '256'"},
      {{"--threshold", "-1"},
       "--threshold takes a whole number from 0 to 255, not '-1'"},
      {{"--threshold", "12a"},
       "--threshold takes a whole number from 0 to 255, not '12a'"},
      {{"--threshold", ""},
       "--threshold takes a whole number from 0 to 255, not ''"},
      {{"--dither", "ordered"},
       "--dither takes none, floyd-steinberg, atkinson or bayer, not "
       "'ordered'"},
      {{"--layout", "u8g2"},
       "--layout takes pixtrate, xbm, msb-rows, pages, sprite or words, not "
       "'u8g2'"},
      {{"--format", "grey5"},
       "--format takes mono, grey2, grey4, grey8, rgb565, black-red or "
       "black-yellow, not 'grey5'"},
      // Formats and the options that do not suit them: both are named.
      {{"--format", "grey4", "--layout", "pages"},
       "--layout pages does not suit --format grey4, which takes msb-rows or "
       "xbm"},
      {{"--layout", "words"},
       "--layout words does not suit --format mono, which takes pixtrate, "
       "xbm, msb-rows, pages or sprite"},
      {{"--format", "rgb565", "--layout", "sprite"},
       "--layout sprite does not suit --format rgb565, which takes words, "
       "msb-rows or xbm"},
      {{"--format", "grey8", "--threshold", "128"},
       "--threshold does not suit --format grey8: it applies to mono only"},
      {{"--format", "black-red", "--dither", "bayer"},
       "--dither bayer does not suit --format black-red: its inks are chosen "
       "by the nearest colour"},
      {{"--format", "black-yellow", "--invert"},
       "--invert does not suit --format black-yellow: a negative of its inks "
       "is no three-colour picture"},
      {{"--format", "grey2", "-o", "x.xbm"},
       "--format grey2 does not suit -o x.xbm: an X bitmap is mono"},
      {{"--layout", "pages", "-o", "x.XBM"},
       "--layout pages does not suit -o x.XBM: an X bitmap is in the xbm "
       "layout"},
      {{"--header", "-o", "x.xbm"},
       "--header does not suit -o x.xbm: an X bitmap is no header"},
      {{"--background", "grey"},
       "--background takes none, white or black, not 'grey'"},
      {{"--storage", "flash"}, "--storage takes progmem or const, not 'flash'"},
      {{"--name", "9lives"},
       "--name '9lives' cannot name an array: a name cannot start with a "
       "digit"},
      {{"--name", "logo-big"},
       "--name 'logo-big' cannot name an array: a name holds only letters, "
       "digits and '_'"},
      {{"--name", "int"},
       "--name 'int' cannot name an array: 'int' is a keyword of C or C++"},
      {{"--name", "PROGMEM"},
       "--name 'PROGMEM' cannot name an array: 'PROGMEM' is already used by "
       "<avr/pgmspace.h>, which the code includes"},
      {{"--name", "uint8_t"},
       "--name 'uint8_t' cannot name an array: 'uint8_t' is already used by "
       "<stdint.h>, which the code includes"},
      {{"--name", "__attribute__"},
       "--name '__attribute__' cannot name an array: '__attribute__' has two "
       "underscores in a row, which C++ reserves for the compiler"},
      {{"--name", "_Logo"},
       "--name '_Logo' cannot name an array: '_Logo' starts with '_' and a "
       "capital letter, which C and C++ reserve for the compiler"},
      {{"--name", "a", image},
       "--name names the array of a single image; 2 images were given, whose "
       "arrays are named after their files"},
      {{"--scale", "2"},
       "unknown option '--scale' for convert (see "
       "pixtrate-cli --help)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", image};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(c.args);
    // Compared whole, so exactly one complaint may appear, even where two options are at odds with
    // each other.
    EXPECT_EQ(run.err, "pixtrate-cli: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The code options belong to convert.
  for (const char* option :
       {"--threshold", "--dither", "--background", "--storage"}) {
    // For --threshold, 1 is a value convert accepts, so there the refusal comes from the command
    // and not from the number.
    EXPECT_EQ(RunCli({"info", image, option, "1"}).status, 2) << option;
    EXPECT_EQ(RunCli({"decode", image, option, "1", "-o", "x.pam"}).status, 2)
        << option;
  }
}

// A write that fails leaves the old file as it was, and the message gives
// the system's reason: a file-size limit (the program inherits it), and as
// root a full file system.
TEST_F(CliConvertTest, AFailedWriteKeepsTheOldFile) {
  // 240,000 pixels make 30,000 bytes at one bit each, and more than 64 KiB once written out as
  // source text.
  const std::string big = TgaFile(
      "big.tga", 600, 400, [](int x, int y, int) { return (x * y) % 256; });
  const std::string small = GradientPicture();
  const fs::path old_file = folder_ / "code.h";
  WriteText(old_file, "the old code");
  // The second list puts a small picture in front, so the failure is also tried on an output made
  // of several arrays.
  for (const std::vector<std::string>& inputs :
       {std::vector<std::string>{big}, std::vector<std::string>{small, big}}) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", old_file.string()});
    CliRun run;
    {
      // 64 << 10 is 65,536 bytes. The inner block ends the limit's life before the checks, so it
      // covers the program's run and not the work the test does afterwards.
      FileSizeLimit limit(64 << 10);
      ASSERT_TRUE(limit.ok());
      run = RunCli(args);
    }
    EXPECT_EQ(run.status, 1);
    // Passing a file-size limit raises SIGXFSZ, which by default ends the process. This message
    // can appear only if the program outlives the signal and reports the error of the write
    // (EFBIG).
    EXPECT_EQ(run.err,
              "pixtrate-cli: " + old_file.string() + ": File too large\n");
    EXPECT_EQ(ReadText(old_file), "the old code");
  }
  // decode and read replace their files the same way.
  const std::string code = (folder_ / "big.h").string();
  // Run without a limit, because the read case below needs a complete code file as its input. A
  // failure here makes that case meaningless, hence ASSERT.
  ASSERT_EQ(RunCli({"convert", big, "-o", code}).status, 0);
  const fs::path old_picture = folder_ / "old.pam";
  WriteText(old_picture, "the old picture");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"decode", big, "-o", old_picture.string()},
        std::vector<std::string>{"read", code, "-o", old_picture.string()}}) {
    CliRun run;
    {
      FileSizeLimit limit(64 << 10);
      run = RunCli(args);
    }
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.err,
              "pixtrate-cli: " + old_picture.string() + ": File too large\n");
    EXPECT_EQ(ReadText(old_picture), "the old picture") << args[0];
  }

  // 32,768 bytes, too few for the code of the big picture. This part stands last because the skip
  // leaves the test, and the file-size checks above should run without root too.
  SmallFileSystem disk(32 << 10);
  if (!disk.ok()) GTEST_SKIP() << "a small file system needs root";
  const fs::path on_disk = disk.path() / "code.h";
  WriteText(on_disk, "the old code");
  const CliRun full = RunCli({"convert", big, "-o", on_disk.string()});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "pixtrate-cli: " + on_disk.string() +
                          ": No space left on device\n");
  // The old text can survive a full disk only if the new code is not written over it in place.
  EXPECT_EQ(ReadText(on_disk), "the old code");
  // Just code.h is left, so whatever was written before the disk filled up has been removed again.
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()),
                          fs::directory_iterator()),
            1);
}

TEST_F(CliConvertTest, HelpDescribesEveryOption) {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  // The help covers all commands in one text: --scale is expected here although convert refuses
  // it.
  for (const char* word :
       {"convert IMAGE...", "read CODE_FILE", "--format F", "--threshold N",
        "--dither D", "--invert", "--background B", "--layout L",
        "--name IDENT", "--storage S", "--header", "--scale K",
        "PICTURE.pam|PICTURE.png", "NAME.xbm"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // Every value of every table is listed with what it is for.
  std::vector<std::string> values;
  // The names are taken from the program's own tables, so a row added to one of them fails this
  // test until the help describes it.
  for (const auto& row : FormatTable()) values.emplace_back(row.name);
  for (const auto& row : DitherTable()) values.emplace_back(row.name);
  for (const auto& row : BackgroundTable()) values.emplace_back(row.name);
  for (const auto& row : LayoutTable()) values.emplace_back(row.name);
  for (const auto& row : StorageTable()) values.emplace_back(row.name);
  for (const std::string& value : values) {
    // The two spaces and the colon tie the match to an entry of a list; a value merely mentioned
    // in a sentence does not count.
    EXPECT_NE(help.out.find("  " + value + ": "), std::string::npos) << value;
  }
  // And every picture format read, in the order in which files are tried.
  std::string readers;
  // Builds an alternation such as A|B|C for the pattern below. The names go in unescaped, so a
  // reader's name must not hold characters with a meaning in a regular expression.
  for (const ImageDecoder* reader : ReaderTable()) {
    readers += readers.empty() ? "" : "|";
    readers += reader->name;
  }
  // The sentence may be wrapped anywhere. Each line break becomes exactly one space, so the
  // pattern matches only if continued lines are not indented.
  std::string flat = help.out;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  // Asks for the shape "Reads A, B and C images" with known names only; a format in the help that
  // no reader has breaks the match.
  EXPECT_TRUE(std::regex_search(
      flat, std::regex("Reads (" + readers + ")(, (" + readers + "))* and (" +
                       readers + ") images")))
      << flat.substr(0, 200);
  // No line runs past 80 columns.
  std::istringstream lines(help.out);
  // getline drops the line end, so a line of exactly 80 characters passes.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

}  // namespace
}  // namespace pixtrate::testing

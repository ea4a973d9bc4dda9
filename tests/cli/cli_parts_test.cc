// SPDX-License-Identifier: MIT
// The command-line companion's own rules, tested without running it: array
// names from file names, include guards, and the C reader of `read`.
// Run: ctest -R CliParts
#include <gtest/gtest.h>

#include "app/array_names.h"
#include "app/code_reader.h"

namespace pixtrate {
namespace {

TEST(CliPartsTest, ArrayNamesFromFileNames) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"logo-big.png", "logo_big"},
      {"/some/folder/logo.big.png", "logo_big"},
      {"icons/8x8.bmp", "_8x8"},
      {"my picture (1).jpg", "my_picture__1_"},
      {"caf\xC3\xA9.tga", "caf__"},
      {"int.png", "int_"},
      {"class", "class_"},
      {"plain", "plain"},
      {"_x.tiff", "_x"},
      {"dir.d/name", "name"},
      {".hidden", "_hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArrayNameForFile(c.path), c.name) << c.path;
  }
  EXPECT_EQ(
      ArrayNamesForFiles(
          {"a/logo.png", "b/logo.png", "logo.bmp", "logo_2.png", "x.png"}),
      (std::vector<std::string>{"logo", "logo_2", "logo_3", "logo_2_2", "x"}));
}

TEST(CliPartsTest, IncludeGuards) {
  EXPECT_EQ(IncludeGuardFor("logo.h"), "PIXTRATE_LOGO_H");
  EXPECT_EQ(IncludeGuardFor("out/logo-big.h"), "PIXTRATE_LOGO_BIG_H");
  EXPECT_EQ(IncludeGuardFor("imageData"), "PIXTRATE_IMAGEDATA_H");
  EXPECT_EQ(IncludeGuardFor("3d  sprites!.hpp"), "PIXTRATE_3D_SPRITES_H");
  EXPECT_EQ(IncludeGuardFor("/dev/stdout"), "PIXTRATE_STDOUT_H");
}

TEST(CliPartsTest, ReaderTakesEveryIntegerForm) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(
      "const uint8_t a[] = { 0, 255, 0xfF, 0XA, 0b101, 0B11, 017, 9u, 10UL,"
      " 0x1'0 };\n"
      "uint8_t b[2][2] = {{1, 2}, {3, 4}};\n"
      "static const unsigned char c[] __attribute__((aligned(2), "
      "section(\".x\"))) = {7};\n"
      "#define c_width 0x10\n#define c_height 3u\n#define text \"x\"\n",
      &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->arrays.size(), 3u);
  EXPECT_EQ(file->arrays[0].name, "a");
  EXPECT_EQ(file->arrays[0].problem, "");
  EXPECT_EQ(file->arrays[0].bytes,
            (std::vector<uint8_t>{0, 255, 255, 10, 5, 3, 15, 9, 10, 16}));
  EXPECT_EQ(file->arrays[1].name, "b");
  EXPECT_EQ(file->arrays[1].problem, "it holds nested lists");
  EXPECT_EQ(file->arrays[2].name, "c");
  EXPECT_EQ(file->arrays[2].bytes, std::vector<uint8_t>{7});
  EXPECT_EQ(file->defines.at("c_width"), 16u);
  EXPECT_EQ(file->defines.at("c_height"), 3u);
  EXPECT_EQ(file->defines.count("text"), 0u);

  for (const char* bad : {"x[] = {08};", "x[] = {0x};", "x[] = {1 2};",
                          "x[] = {-1};", "x[] = {1,,2};", "x[] = {1"}) {
    const std::optional<CodeFile> refused = ReadCode(bad, &error);
    ASSERT_TRUE(refused) << bad;
    ASSERT_EQ(refused->arrays.size(), 1u) << bad;
    EXPECT_NE(refused->arrays[0].problem, "") << bad;
  }
}

}  // namespace
}  // namespace pixtrate

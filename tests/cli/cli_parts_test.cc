// SPDX-License-Identifier: MIT
// The command-line companion's own rules, tested without running it: array
// names from file names and include guards.
// Run: ctest -R CliParts
#include <gtest/gtest.h>

#include "app/array_names.h"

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

}  // namespace
}  // namespace pixtrate

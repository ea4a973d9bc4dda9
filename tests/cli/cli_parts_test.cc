// SPDX-License-Identifier: MIT
// The command-line companion's own rules, tested without running it: array
// names and where they come from, and include guards.
// Run: ctest -R CliParts
#include <gtest/gtest.h>

#include "app/array_names.h"
#include "core/code/array_name.h"

namespace pixtrate {
namespace {

// Checks the naming functions by comparing their results with literal strings, with no file opened
// or written. ArrayNameForFile turns one path into a name, and ArrayNamesForFiles does so for a
// list while keeping the names distinct. ArrayNameProblem holds the strict rules for names to be
// written, IdentifierProblem the looser ones for names to be looked up. IncludeGuardFor builds a
// header's guard from its output path. The tests share no state, so they can run in any order.
TEST(CliPartsTest, ArrayNamesFromFileNames) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"logo-big.png", "logo_big"},
      {"/some/folder/logo.big.png", "logo_big"},
      {"icons/8x8.bmp", "_8x8"},
      {"my picture (1).jpg", "my_picture_1_"},
      {"caf\xC3\xA9.tga", "caf_"},
      {"int.png", "int_"},
      {"class", "class_"},
      {"plain", "plain"},
      {"_x.tiff", "_x"},
      {"dir.d/name", "name"},
      {".hidden", "_hidden"},
      // Names the compiler or the headers have.
      {"__init__.png", "_init_"},
      {"a--b.png", "a_b"},
      {"_Logo.png", "Logo"},
      {".Hidden", "Hidden"},
      {"PROGMEM.png", "PROGMEM_"},
      {"uint8_t.bmp", "uint8_t_"},
      {"SREG.png", "SREG_"},
      {"memcpy_P.png", "memcpy_P_"},
      {"pixtrate_draw.png", "pixtrate_draw_1"},  // pixtrate_draw_ is taken too
      {"PIXTRATE_IMAGE_H_.png", "PIXTRATE_IMAGE_H_1"},
      {"-.png", "_"},
  };
  for (const auto& c : cases) {
    // The folder and the last suffix go, and a run of other characters becomes a single '_': in
    // "my picture (1).jpg" the space and bracket before the 1 give one '_', and the two bytes of
    // the accented letter in "caf\xC3\xA9.tga" also give one.
    EXPECT_EQ(ArrayNameForFile(c.path), c.name) << c.path;
    // Ties the derivation to the rules: a name newly refused by the validity check fails here if a
    // path in the table still produces it.
    EXPECT_TRUE(IsValidArrayName(ArrayNameForFile(c.path))) << c.path;
  }
  // Results stand in the order of the paths, and earlier files keep the plainer name. The third
  // file finds logo and logo_2 taken and becomes logo_3; logo_2.png then finds its own name taken
  // and becomes logo_2_2.
  EXPECT_EQ(
      ArrayNamesForFiles(
          {"a/logo.png", "b/logo.png", "logo.bmp", "logo_2.png", "x.png"}),
      (std::vector<std::string>{"logo", "logo_2", "logo_3", "logo_2_2", "x"}));
  // A taken name that ends in '_' gets the number alone.
  EXPECT_EQ(
      ArrayNamesForFiles(
          {"int.png", "int.bmp", "int_2.png", "a-.png", "a_.png"}),
      (std::vector<std::string>{"int_", "int_2", "int_2_2", "a_", "a_2"}));
}

// The name rules, with the reason each refused name is given: the text of
// the CLI's message and of the window's tooltip.
TEST(CliPartsTest, ArrayNameRules) {
  // Near misses of the refused names: matching is by case and by whole name, so Int, sreg and
  // uint8 pass.
  for (const char* good : {"imageData",
                           "logo_big",
                           "_x",
                           "_8x8",
                           "x9",
                           "Int",
                           "int_",
                           "CLASS",
                           "_",
                           "a1b2",
                           "main",
                           "PROGMEM_",
                           "a_b_c",
                           "logo_",
                           "uint8",
                           "sreg",
                           "pixtrate_logo",
                           "PIXTRATE_LOGO_H",
                           "ZZ",
                           "Progmem"}) {
    // An empty text is the sign of a good name.
    EXPECT_EQ(ArrayNameProblem(good), "") << good;
  }
  const struct {
    const char* name;
    const char* problem;
  } bad[] = {
      {"", "the name is empty"},
      {"9lives", "a name cannot start with a digit"},
      {"logo-big", "a name holds only letters, digits and '_'"},
      {"int", "'int' is a keyword of C or C++"},
      {"__attribute__",
       "'__attribute__' has two underscores in a row, which C++ reserves for "
       "the compiler"},
      {"logo__big",
       "'logo__big' has two underscores in a row, which C++ reserves for the "
       "compiler"},
      {"logo__",
       "'logo__' has two underscores in a row, which C++ reserves for the "
       "compiler"},
      {"_Logo",
       "'_Logo' starts with '_' and a capital letter, which C and C++ "
       "reserve for the compiler"},
      {"PROGMEM",
       "'PROGMEM' is already used by <avr/pgmspace.h>, which the code "
       "includes"},
      {"uint8_t",
       "'uint8_t' is already used by <stdint.h>, which the code includes"},
      {"uint16_t",
       "'uint16_t' is already used by <stdint.h>, which the code includes"},
      {"INT8_MAX",
       "'INT8_MAX' is already used by <stdint.h>, which the code includes"},
      {"PRIu8",
       "'PRIu8' is already used by <inttypes.h>, which <avr/pgmspace.h> "
       "includes"},
      {"size_t",
       "'size_t' is already used by <stddef.h>, which <avr/pgmspace.h> "
       "includes"},
      {"SREG",
       "'SREG' is already used by <avr/io.h>, which <avr/pgmspace.h> "
       "includes"},
      {"memcpy_P",
       "'memcpy_P' is already used by <avr/pgmspace.h>, which the code "
       "includes"},
      {"pixtrate_draw", "'pixtrate_draw' is already used by pixtrate_image.h"},
  };
  for (const auto& c : bad) {
    // The whole message is compared, so any rewording must be made here too.
    EXPECT_EQ(ArrayNameProblem(c.name), c.problem) << c.name;
    EXPECT_FALSE(IsValidArrayName(c.name)) << c.name;
  }
  // Looking for an array someone named takes any identifier.
  for (const char* found : {"_Logo", "PROGMEM", "logo__big", "uint8_t"}) {
    // Such a name may already stand in the file being read, so the reserved and header names pass.
    EXPECT_EQ(IdentifierProblem(found), "") << found;
  }
  // Keywords stay refused, since no array can be declared with one.
  EXPECT_EQ(IdentifierProblem("class"), "'class' is a keyword of C or C++");
}

TEST(CliPartsTest, IncludeGuards) {
  EXPECT_EQ(IncludeGuardFor("logo.h"), "PIXTRATE_LOGO_H");
  EXPECT_EQ(IncludeGuardFor("out/logo-big.h"), "PIXTRATE_LOGO_BIG_H");
  EXPECT_EQ(IncludeGuardFor("imageData"), "PIXTRATE_IMAGEDATA_H");
  // Two spaces give one '_', and the '!' leaves none before _H. The leading 3 needs no '_' of its
  // own, as the prefix comes first.
  EXPECT_EQ(IncludeGuardFor("3d  sprites!.hpp"), "PIXTRATE_3D_SPRITES_H");
  EXPECT_EQ(IncludeGuardFor("/dev/stdout"), "PIXTRATE_STDOUT_H");
}

}  // namespace
}  // namespace pixtrate

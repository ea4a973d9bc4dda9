// SPDX-License-Identifier: MIT
// The C reader behind `pixtrate-cli read`: what it takes, in pieces of any
// size, how much work hostile text costs it (counted, not timed), and where
// it stops. Run: ctest -R CodeReader
#include "core/code/code_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pixtrate {
namespace {

std::vector<uint16_t> Entries(std::initializer_list<int> values) {
  std::vector<uint16_t> entries;
  for (int v : values) entries.push_back(static_cast<uint16_t>(v));
  return entries;
}

const char kMixed[] =
    "const uint8_t a[] = { 0, 255, 0xfF, 0XA, 0b101, 0B11, 017, 9u, 10UL,"
    " 0x1'0 };\n"
    "uint8_t b[2][2] = {{1, 2}, {3, 4}};\n"
    "// a comment with a = { 1 } in it\n"
    "static const unsigned char c[] __attribute__((aligned(2), "
    "section(\".x\"))) = {7};\n"
    "/* a block\n comment */ static short x10_bits[] = { 0x1234, 0xFFFF };\n"
    "const char *s = \"= { 9 }\";\n"
    "#define c_width 0x10\n#define c_height 3u\n#define text \"x\"\n"
    "#define long_one \\\n  12\n"
    "const uint16_t w[] PROGMEM = { 0x00FF };\n";

void CheckMixed(const CodeFile& file) {
  ASSERT_EQ(file.arrays.size(), 5u);
  EXPECT_EQ(file.arrays[0].name, "a");
  EXPECT_EQ(file.arrays[0].problem, "");
  EXPECT_EQ(file.arrays[0].entries,
            Entries({0, 255, 255, 10, 5, 3, 15, 9, 10, 16}));
  EXPECT_EQ(file.arrays[0].entry_bits, 8);
  EXPECT_EQ(file.arrays[1].name, "b");
  EXPECT_EQ(file.arrays[1].problem, "it holds nested lists");
  EXPECT_EQ(file.arrays[2].name, "c");
  EXPECT_EQ(file.arrays[2].entries, Entries({7}));
  EXPECT_EQ(file.arrays[3].name, "x10_bits");
  EXPECT_EQ(file.arrays[3].entries, Entries({0x1234, 0xFFFF}));
  EXPECT_EQ(file.arrays[3].entry_bits, 16);
  EXPECT_EQ(file.arrays[4].name, "w");
  EXPECT_EQ(file.arrays[4].entries, Entries({0xFF}));
  EXPECT_EQ(file.arrays[4].entry_bits, 16) << "declared uint16_t";
  EXPECT_EQ(file.defines.at("c_width"), 16u);
  EXPECT_EQ(file.defines.at("c_height"), 3u);
  EXPECT_EQ(file.defines.at("long_one"), 12u);
  EXPECT_EQ(file.defines.count("text"), 0u);
}

TEST(CodeReaderTest, TakesEveryIntegerFormAndPassesOverTheRest) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(kMixed, &error);
  ASSERT_TRUE(file) << error;
  CheckMixed(*file);

  for (const char* bad :
       {"x[] = {08};", "x[] = {0x};", "x[] = {1 2};", "x[] = {-1};",
        "x[] = {1,,2};", "x[] = {1", "x[] = {0x10000};", "x[] = {y};"}) {
    const std::optional<CodeFile> refused = ReadCode(bad, &error);
    ASSERT_TRUE(refused) << bad;
    ASSERT_EQ(refused->arrays.size(), 1u) << bad;
    EXPECT_NE(refused->arrays[0].problem, "") << bad;
  }
  EXPECT_FALSE(ReadCode("x[] = {1}; /* open", &error));
  // Nothing at all (an empty file: no data behind the view).
  const std::optional<CodeFile> empty = ReadCode(std::string_view(), &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->arrays.empty());
  EXPECT_EQ(error, "a comment (/*) is never closed");
}

// Names that begin with a digit are no C, but old X bitmaps have them
// (`1x1` of the xbitmaps package) and the tools that read X bitmaps take
// them; a number is still no name.
TEST(CodeReaderTest, NamesMayBeginWithADigit) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(
      "#define 1x1_width 16\n#define 1x1_height 2\n"
      "static char 1x1_bits[] = {\n   0xff, 0xff, 0x55, 0x55};\n"
      "const uint8_t 12[] = {1};\n#define 0x10 3\n"
      "unsigned char 2x2_bits[] PROGMEM = {0x33};\n",
      &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->arrays.size(), 2u);
  EXPECT_EQ(file->arrays[0].name, "1x1_bits");
  EXPECT_EQ(file->arrays[0].entries, Entries({0xFF, 0xFF, 0x55, 0x55}));
  EXPECT_EQ(file->arrays[1].name, "2x2_bits");
  EXPECT_EQ(file->defines, (std::map<std::string, uint64_t, std::less<>>{
                               {"1x1_width", 16}, {"1x1_height", 2}}));
}

// An array's entries are 16-bit when its type or a value says so; its type
// alone tells what the declaration asked for.
TEST(CodeReaderTest, TellsTheDeclaredTypeFromTheValues) {
  std::string error;
  const std::optional<CodeFile> file = ReadCode(
      "const uint8_t a[] = {1};\nconst uint8_t b[] = {300};\n"
      "const uint16_t c[] = {1};\nstatic short d[] = {1};\n"
      "int16_t e[] = {0x1234};\n",
      &error);
  ASSERT_TRUE(file) << error;
  const struct {
    const char* name;
    int entry_bits;
    int type_bits;
  } cases[] = {
      {"a", 8, 8}, {"b", 16, 8}, {"c", 16, 16}, {"d", 16, 16}, {"e", 16, 16}};
  for (const auto& c : cases) {
    const FoundArray* array = file->Find(c.name);
    ASSERT_NE(array, nullptr) << c.name;
    EXPECT_EQ(array->entry_bits, c.entry_bits) << c.name;
    EXPECT_EQ(array->type_bits, c.type_bits) << c.name;
  }
}

// The text may come cut anywhere: inside a number, a comment's "*/", a
// "//", a literal, a line continuation.
TEST(CodeReaderTest, PiecesOfEverySizeReadAlike) {
  const std::string text = kMixed;
  for (size_t size = 1; size <= 17; ++size) {
    CodeReader reader;
    std::string error;
    for (size_t at = 0; at < text.size(); at += size) {
      ASSERT_TRUE(reader.Feed(std::string_view(text).substr(at, size), &error));
    }
    const std::optional<CodeFile> file = reader.Finish(&error);
    ASSERT_TRUE(file) << "pieces of " << size << ": " << error;
    SCOPED_TRACE("pieces of " + std::to_string(size));
    CheckMixed(*file);
  }
}

// Text made to send a reader back to the start for each '= {' (unmatched
// brackets, runs of words and brackets) costs a fixed amount of work per
// token, whatever its length.
TEST(CodeReaderTest, HostileTextCostsWorkInProportion) {
  const auto repeat = [](std::string_view unit, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += unit;
    return text;
  };
  const std::string cases[] = {
      repeat(")={}", 160 << 10),
      repeat("]={}", 160 << 10),
      repeat("(", 80 << 10) + repeat(")={}", 80 << 10),
      repeat(")", 80 << 10) + repeat("x[]={1}", 80 << 10),
      repeat("x ", 80 << 10) + repeat("={1}", 80 << 10),
      repeat("[", 80 << 10) + repeat("]", 80 << 10) + "={1}",
  };
  for (const std::string& text : cases) {
    CodeReader reader;
    std::string error;
    ASSERT_TRUE(reader.Feed(text, &error));
    ASSERT_TRUE(reader.Finish(&error));
    EXPECT_LE(reader.TokensLookedBack(), 4 * reader.Tokens())
        << text.substr(0, 40) << "...: " << reader.TokensLookedBack()
        << " looked back over " << reader.Tokens() << " tokens";
  }
}

TEST(CodeReaderTest, StopsAtItsLimitAndAtBinaryText) {
  CodeReader reader(/*max_text=*/100);
  std::string error;
  EXPECT_TRUE(reader.Feed(std::string(60, ' '), &error));
  EXPECT_FALSE(reader.Feed(std::string(41, ' '), &error));
  EXPECT_NE(error.find("more than 100 bytes"), std::string::npos) << error;

  CodeReader binary;
  EXPECT_FALSE(binary.Feed(std::string("x[] = {1};\0\0", 12), &error));
  EXPECT_NE(error.find("byte 10 is a NUL"), std::string::npos) << error;

  // The real limit: the text of the largest array of 2^28 pixels, written
  // as " 0xNN," entries with a line end after eleven.
  EXPECT_GE(kMaxCodeText, kMaxArrayBytes * 6 + kMaxArrayBytes / 11 * 2);
  EXPECT_EQ(kMaxArrayBytes, uint64_t{1} << 29);
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Reading numbers from the size fields and applying the output size.
// Run: ctest -R FieldRules
#include "core/fields/field_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrate {
namespace {

TEST(FieldRulesTest, ReadsNumbersAsTyped) {
  struct Case {
    std::string text;
    int32_t want;
  };
  const Case cases[] = {
      {"0", 0},
      {"122", 122},
      {"0122", 122},
      {"  \t+12", 12},
      {"-5", -5},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"%101", 5},
      {"%102", 2},  // stops at the first digit that is not binary
      {"12ab", 12},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"$", 0},
      {"$g", 0},
      {"- 5", 0},  // no blank allowed after the sign
      {"+-5", 0},  // one sign only
      {" 7 8", 7},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"4294967295", -1},
      {"4294967297", 1},
      {"-4294967297", -1},
      {"18446744073709551617", 1},  // wraps modulo 2^64
      {"$FFFFFFFF00000005", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFieldNumber(c.text), c.want) << '"' << c.text << '"';
  }
}

TEST(FieldRulesTest, AppliesTheOutputSize) {
  struct Case {
    const char* name;
    int current_width, current_height;
    int32_t width, height;
    bool keep_aspect;
    int want_width, want_height;
  };
  const Case cases[] = {
      {"width edited, height follows: 150 / 3.8125 = 39.34", 122, 32, 150, 32,
       true, 150, 39},
      {"both edited: the height wins", 122, 32, 500, 64, true, 244, 64},
      {"height edited alone", 122, 32, 122, 64, true, 244, 64},
      {"no aspect: each side as typed", 122, 32, 500, 64, false, 500, 64},
      {"0 becomes 1", 122, 32, 122, 0, false, 122, 1},
      {"5000 becomes 2000", 122, 32, 5000, 32, false, 2000, 32},
      {"2^31 reads as negative and becomes 1", 122, 32,
       ReadFieldNumber("2147483648"), 32, false, 1, 32},
      {"2^32 - 1 reads as -1 and becomes 1", 122, 32, 122,
       ReadFieldNumber("4294967295"), false, 122, 1},
      {"clamping after the aspect step breaks the ratio", 3000, 100, 3000, 50,
       true, 1500, 50},
      {"3000 x 100 image, height changed, no aspect", 3000, 100, 3000, 50,
       false, 2000, 50},
      {"negative height with aspect: held at 1, the width follows 1", 122, 32,
       122, -5, true, 4, 1},
      // Tie-breaking: 8 x 3.8125 = 30.5, 24 x 3.8125 = 91.5,
      // 10 / 4 = 2.5, 14 / 4 = 3.5.
      {"h x ratio halfway rounds down to even", 122, 32, 1, 8, true, 30, 8},
      {"h x ratio halfway rounds up to even", 122, 32, 1, 24, true, 92, 24},
      {"w / ratio halfway rounds down to even", 4, 1, 10, 1, true, 10, 2},
      {"w / ratio halfway rounds up to even", 4, 1, 14, 1, true, 14, 4},
      // Far beyond 32 bits: 2000000 / 0.0005 = 4e9 and 2000000 x 2000; the
      // follower stops at 2000 and the typed side follows it back.
      {"width on a 1 x 2000 picture", 1, 2000, 2000000, 2000, true, 1, 2000},
      {"height on a 2000 x 1 picture", 2000, 1, 2000, 2000000, true, 2000, 1},
      {"most negative height on a 2000 x 1 picture: held at 1", 2000, 1, 2000,
       -2147483647 - 1, true, 2000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputSize size = ApplyOutputSize(c.current_width, c.current_height,
                                            c.width, c.height, c.keep_aspect);
    EXPECT_EQ(size.width, c.want_width);
    EXPECT_EQ(size.height, c.want_height);
    EXPECT_EQ(size.width_changed, c.want_width != c.current_width);
    EXPECT_EQ(size.height_changed, c.want_height != c.current_height);
  }
}

// With keep-aspect, a typed side past 1..2000 is held first and the other
// side follows the held value, so the shape stays the picture's; a follower
// that would pass 2000 stops there and the typed side follows it back.
TEST(FieldRulesTest, TheOtherSideFollowsTheTypedSideAsItIsHeld) {
  struct Case {
    const char* name;
    int current_width, current_height;
    const char* width;
    const char* height;
    int want_width, want_height;
  };
  const Case cases[] = {
      {"wide picture, width 2500", 128, 64, "2500", "64", 2000, 1000},
      {"wide picture, width 2^31 - 1", 128, 64, "2147483647", "64", 2000, 1000},
      {"wide picture, width 0: 1 x 0.5 rounds to 0, then 1", 128, 64, "0", "64",
       1, 1},
      {"wide picture, height 0: 2 x 1", 128, 64, "128", "0", 2, 1},
      {"wide picture, height -7 pasted: 2 x 1", 128, 64, "128", "-7", 2, 1},
      {"start-up picture, width 2500: 2000 / 3.8125 = 524.6", 122, 32, "2500",
       "32", 2000, 525},
      {"tall picture, height 2500", 64, 128, "64", "2500", 1000, 2000},
      {"tall picture, both typed: the height leads", 64, 128, "100", "2500",
       1000, 2000},
      {"tall picture, height $FFFF", 64, 128, "64", "$FFFF", 1000, 2000},
      {"tall picture, width 0: 1 x 2", 64, 128, "0", "128", 1, 2},
      {"tall picture, width 5000: the height would pass 2000, the width "
       "gives way",
       64, 128, "5000", "128", 1000, 2000},
      {"tall picture, width 2000: 4000 high would pass 2000", 64, 128, "2000",
       "128", 1000, 2000},
      {"tall picture, width 1001: 2002 high would pass 2000", 64, 128, "1001",
       "128", 1000, 2000},
      {"tall picture, width 1000: exactly 2000 high", 64, 128, "1000", "128",
       1000, 2000},
      {"start-up picture, height 600: 2287.5 wide would pass 2000, and "
       "2000 / 3.8125 = 524.6",
       122, 32, "122", "600", 2000, 525},
      {"wide picture, height 2000: 4000 wide would pass 2000", 128, 64, "128",
       "2000", 2000, 1000},
      {"3 x 1 picture, width 2000: 666.67 high, within", 3, 1, "2000", "1",
       2000, 667},
      {"1 x 3000 picture, width 1: 3000 high would pass 2000, and 2000 / 3000 "
       "rounds to 1",
       1, 3000, "1", "3000", 1, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputSize size = ApplyOutputSize(
        c.current_width, c.current_height, ReadFieldNumber(c.width),
        ReadFieldNumber(c.height), /*keep_aspect=*/true);
    EXPECT_EQ(size.width, c.want_width);
    EXPECT_EQ(size.height, c.want_height);
  }
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// The output options of the mono format: tone, threshold, dithering,
// inversion, layouts, name and storage, checked against values worked out by
// hand and against plain reference computations written here from the
// rules. Run: ctest -R 'ToneRule|Dither|Layout|Name|Convert'
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/convert/pixel_formats.h"
#include "core/convert/value_decider.h"

namespace pixtrate {
namespace {

// A picture in reading order: colour (red, green, blue) and alpha.
struct Pixel {
  // Alpha defaults to opaque, so a pixel written with three values does not turn its picture into
  // a 32-bit one in Put.
  int r = 0, g = 0, b = 0, a = 255;
};
struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  const Pixel& at(int x, int y) const { return pixels[x + width * y]; }
};

// Puts the picture into slot 0 (32-bit when any alpha is below 255).
void Put(ImageTable& table, const Picture& picture, int depth = 0) {
  // Depth 0 means choose: one pixel with alpha below 255 is enough for 32 bits. A caller that
  // passes 32 gets an alpha channel even when the pixels are opaque, and one that passes 24 loses
  // the alpha values.
  if (depth == 0) {
    depth = 24;
    for (const Pixel& p : picture.pixels) depth = p.a < 255 ? 32 : depth;
  }
  ASSERT_TRUE(table.CreateBlankImage(0, picture.width, picture.height, depth));
  RasterImage& image = *table.Find(0);
  const PixelLayout layout = image.Layout();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The bytes are written directly, in the stored order blue, green, red, alpha, because
      // WritePixel does not touch alpha.
      uint8_t* p = image.pixels.get() + layout.Offset(x, y);
      const Pixel& c = picture.at(x, y);
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
      if (depth == 32) p[3] = static_cast<uint8_t>(c.a);
    }
  }
}

// The data entries of a code text (after line 1), as bytes.
std::vector<uint8_t> EntriesOf(const std::string& text) {
  std::vector<uint8_t> bytes;
  // Starting at the opening brace skips the #define lines that some layouts put first. An empty
  // text has no brace; the search then starts past the end, finds nothing, and the result is an
  // empty vector.
  const size_t start = text.find("{\r\n");
  for (size_t at = text.find(" 0x", start); at != std::string::npos;
       at = text.find(" 0x", at + 1)) {
    bytes.push_back(
        static_cast<uint8_t>(std::stoi(text.substr(at + 3, 2), nullptr, 16)));
  }
  return bytes;
}

// Converts and returns the dark flags of the bitmap in reading order (the
// default layout's bits, after its size header), checking that the
// repainted picture shows the same.
std::vector<int> DarkFlags(const Picture& picture,
                           const OutputOptions& options) {
  // Converting repaints the picture, so each call works on a table of its own. A test can pass the
  // same Picture again and again with different options.
  ImageTable table;
  Put(table, picture);
  const std::string text = GenerateImageCode(table, 0, options);
  const std::vector<uint8_t> bytes = EntriesOf(text);
  std::vector<int> dark;
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const size_t p = static_cast<size_t>(x + picture.width * y);
      // Pixel p is bit p % 8 of data byte p / 8, after the four size entries; pixel 13 is bit 5 of
      // entry 5. The bounds-checked access makes a text that is too short throw instead of reading
      // past the end. This holds for the default layout only, so options that choose another must
      // not be passed here.
      const int bit = (bytes.at(4 + p / 8) >> (p % 8)) & 1;
      dark.push_back(bit);
      EXPECT_EQ(access.ReadPixel(x, y), bit ? kBlack : kWhite)
          << "repainted pixel " << x << "," << y;
    }
  }
  return dark;
}

Picture OnePixel(Pixel p) { return Picture{1, 1, {p}}; }

// A grey (or nearly grey) pixel whose channel sum is s.
Pixel WithSum(int s) {
  // The remainder goes to red first, then green: 385 gives 129, 128, 128 and 386 gives 129, 129,
  // 128. The sum must lie within 0 to 765 for the channels to fit a byte.
  return Pixel{s / 3 + (s % 3 > 0), s / 3 + (s % 3 > 1), s / 3};
}

TEST(ToneRuleTest, ThresholdInvertAndBackgroundsDecideOnePixel) {
  struct Case {
    const char* name;
    Pixel pixel;
    int threshold;
    bool invert;
    Background background;
    bool dark;
  };
  // Inside this test kWhite and kBlack are backgrounds and hide the colour constants of the same
  // names.
  const Background kNone = Background::kNone, kWhite = Background::kWhite,
                   kBlack = Background::kBlack;
  const Case cases[] = {
      // Light exactly when s > 3N.
      {"s=3N is dark (N=128)", WithSum(384), 128, false, kNone, true},
      {"s=3N+1 is light (N=128)", WithSum(385), 128, false, kNone, false},
      {"s=3N is dark (N=100)", WithSum(300), 100, false, kNone, true},
      {"s=3N+1 is light (N=100)", WithSum(301), 100, false, kNone, false},
      {"N=0: black is dark", WithSum(0), 0, false, kNone, true},
      {"N=0: s=1 is light", WithSum(1), 0, false, kNone, false},
      {"N=255: white is dark", WithSum(765), 255, false, kNone, true},
      {"N=255: s=764 is dark", WithSum(764), 255, false, kNone, true},
      // Inverted, the bit decided flips: the exact negative.
      {"invert: s=384 is dark, flipped light", WithSum(384), 128, true, kNone,
       false},
      {"invert: s=385 is light, flipped dark", WithSum(385), 128, true, kNone,
       true},
      {"invert: s=381 is dark, flipped light", WithSum(381), 128, true, kNone,
       false},
      {"invert N=0: white is light, flipped dark", WithSum(765), 0, true, kNone,
       true},
      {"invert N=255: black is dark, flipped light", WithSum(0), 255, true,
       kNone, false},
      // Without a background the colour alone counts, whatever the alpha.
      {"none: transparent white is light",
       {255, 255, 255, 0},
       128,
       false,
       kNone,
       false},
      {"none: transparent black is dark",
       {0, 0, 0, 0},
       128,
       false,
       kNone,
       true},
      // Over white: c' = (c*a + 255*(255 - a) + 127) div 255.
      // Black at a=127: (255*128 + 127) / 255 = 128 per channel, s = 384.
      {"white: black a=127 gives 384, dark",
       {0, 0, 0, 127},
       128,
       false,
       kWhite,
       true},
      // a=126: (255*129 + 127) / 255 = 129, s = 387.
      {"white: black a=126 gives 387, light",
       {0, 0, 0, 126},
       128,
       false,
       kWhite,
       false},
      {"white: transparent black is light",
       {0, 0, 0, 0},
       128,
       false,
       kWhite,
       false},
      // Rounding: (10*200 + 255*55 + 127) / 255 = 16152 / 255 = 63 (63.34).
      // With r = g = b = 10, s = 189 at N=63 (189 = 3N): dark; N=62: light.
      {"white: 10 at a=200 gives 63 per channel (N=63)",
       {10, 10, 10, 200},
       63,
       false,
       kWhite,
       true},
      {"white: 10 at a=200 gives 63 per channel (N=62)",
       {10, 10, 10, 200},
       62,
       false,
       kWhite,
       false},
      // Over black: (255*129 + 127) / 255 = 129 at a=129, 128 at a=128.
      {"black: white a=129 gives 387, light",
       {255, 255, 255, 129},
       128,
       false,
       kBlack,
       false},
      {"black: white a=128 gives 384, dark",
       {255, 255, 255, 128},
       128,
       false,
       kBlack,
       true},
      {"black: transparent white is dark",
       {255, 255, 255, 0},
       128,
       false,
       kBlack,
       true},
      // Rounding by +127: 127*1 + 127 = 254, below 255, gives 0 over black;
      // over white 127 + 255*254 + 127 = 65024 gives 254 (65024 / 255 =
      // 254.996).
      {"black: 127 at a=1 gives 0", {127, 127, 127, 1}, 0, false, kBlack, true},
      {"white: 127 at a=1 gives 254",
       {127, 127, 127, 1},
       254,
       false,
       kWhite,
       true},
      {"black then invert: transparent white is dark, flipped light",
       {255, 255, 255, 0},
       128,
       true,
       kBlack,
       false},
      {"black: opaque pixels keep their colour",
       {200, 200, 0, 255},
       128,
       false,
       kBlack,
       false},
  };
  for (const Case& c : cases) {
    OutputOptions options;
    options.threshold = c.threshold;
    options.invert = c.invert;
    options.background = c.background;
    // Checks the rule from end to end, through the text and the repainted pixel.
    EXPECT_EQ(DarkFlags(OnePixel(c.pixel), options), std::vector<int>{c.dark})
        << c.name;
    // Checks ToneOf by itself as well, so a failure shows whether the tone or the conversion
    // around it went wrong. Comparing with invert flips the result: a tone of 385 at N = 128 is
    // not at most 384, and with invert set that false becomes dark.
    const int tone =
        ToneOf(c.pixel.r, c.pixel.g, c.pixel.b, c.pixel.a, c.background);
    EXPECT_EQ((tone <= 3 * c.threshold) != c.invert, c.dark)
        << c.name << ": ToneOf " << tone;
  }
}

// A background on a picture without alpha changes nothing; on one with
// alpha, the repainted pixels keep their alpha bytes.
TEST(ToneRuleTest, BackgroundsKeepAlphaAndLeaveOpaquePicturesAlone) {
  Picture picture{
      4,
      1,
      {{0, 0, 0, 0}, {0, 0, 0, 90}, {255, 255, 255, 30}, {255, 255, 255, 255}}};
  OutputOptions options;
  options.background = Background::kWhite;
  ImageTable table;
  // The transparent pixels make Put choose 32 bits, so there are alpha bytes to keep. Their values
  // 0, 90, 30 and 255 differ, which also shows up any that were swapped.
  Put(table, picture);
  const std::string text = GenerateImageCode(table, 0, options);
  // Over white: light, light (90: (255*165+127)/255 = 165, s = 495), light,
  // light: no bit set.
  EXPECT_EQ(EntriesOf(text), (std::vector<uint8_t>{4, 0, 1, 0, 0x00}));
  const RasterImage& image = *table.Find(0);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(image.pixels[image.Layout().Offset(x, 0) + 3], picture.at(x, 0).a)
        << x;
  }

  // Both pixels are opaque by default, so the picture is stored with 24 bits and there is no alpha
  // for a background to act on. Black must stay dark and white light over either one.
  Picture opaque{2, 1, {{0, 0, 0}, {255, 255, 255}}};
  for (Background background : {Background::kWhite, Background::kBlack}) {
    options.background = background;
    EXPECT_EQ(DarkFlags(opaque, options), (std::vector<int>{1, 0}));
  }
}

// ---- Dithering ----------------------------------------------------------

// The tones of a picture, by the tone rule (opaque pixels: R + G + B).
std::vector<int> Tones(const Picture& picture, const OutputOptions& options) {
  // The references take their tones from ToneOf, the same function the converter offers. The
  // dither tests therefore check how errors and limits are applied, while ToneOf is checked
  // against hand-worked numbers in ToneRuleTest.
  std::vector<int> tones;
  for (const Pixel& p : picture.pixels) {
    tones.push_back(ToneOf(p.r, p.g, p.b, p.a, options.background));
  }
  return tones;
}

// Error diffusion as the rule states it, on a whole error array with bounds
// checks: reading order, v = s + e, light when v > 3N, the error shared out
// to the neighbours not yet visited by (d * k) / D; inverted, the bit
// decided flips.
struct Share {
  // Where a share of the error goes, relative to the current pixel, and its weight k out of the
  // divisor passed alongside. No dy may be negative, since the diffusion loop checks only the
  // bottom edge.
  int dx, dy, k;
};
std::vector<int> ReferenceDiffusion(const Picture& picture,
                                    const OutputOptions& options,
                                    const std::vector<Share>& shares,
                                    int divisor) {
  const std::vector<int> s = Tones(picture, options);
  const int w = picture.width, h = picture.height;
  std::vector<int> error(s.size(), 0), dark(s.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The sum is not held to 0 to 765: errors carried in can push it below zero or above white,
      // and the excess is passed on in full.
      const int v = s[x + w * y] + error[x + w * y];
      const bool light = v > 3 * options.threshold;
      // True when exactly one of the two holds: dark without inversion, or light with it. The
      // error below uses the decision before the flip, so inverting gives the exact negative of
      // the same pattern and does not change how the error spreads.
      dark[x + w * y] = light == options.invert ? 1 : 0;
      // The error is the distance to the tone the pixel was given, 765 for light and 0 for dark. A
      // light pixel with v = 431 passes on -334, a dark one with v = 300 passes on 300.
      const int d = light ? v - 765 : v;
      for (const Share& share : shares) {
        const int nx = x + share.dx, ny = y + share.dy;
        // Shares that fall outside the picture are lost. They are not handed to the remaining
        // neighbours, so pixels at the edges pass on less than the others.
        if (nx < 0 || nx >= w || ny >= h) continue;
        // Multiply first, then divide, separately for each share: 300 * 7 / 16 is 131, while
        // dividing first would give 18 * 7 = 126. Integer division truncates toward zero, so
        // negative errors round up. Rounding is not made good elsewhere, and the converter must do
        // exactly the same to match.
        error[nx + w * ny] += d * share.k / divisor;
      }
    }
  }
  return dark;
}

// The weights add up to 16, the divisor used with this table, so apart from rounding and the edges
// the whole error is passed on.
const std::vector<Share> kFloydSteinberg = {
    {1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
// Six shares of one eighth: a quarter of each error is dropped on purpose of the rule. Two of the
// shares reach two pixels away, one to the right and one down, so a converter has to keep errors
// for two rows ahead.
const std::vector<Share> kAtkinson = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1},
                                      {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};

// The standard 8 x 8 Bayer matrix, written out.
constexpr int kBayerTable[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

std::vector<int> ReferenceBayer(const Picture& picture,
                                const OutputOptions& options) {
  const std::vector<int> s = Tones(picture, options);
  std::vector<int> dark;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The matrix repeats every eight pixels in both directions, with the row taken from y and
      // the column from x. Swapping them would give a mirrored pattern, since the table is not
      // symmetric: row 0, column 1 holds 32 and row 1, column 0 holds 48.
      const int m = kBayerTable[y % 8][x % 8];
      // Each cell has a limit of its own, 3N * (2m + 1) / 64, kept in integers by multiplying the
      // tone by 64 instead. At N = 128 the limits run from 6 for m = 0 to 762 for m = 63, so black
      // stays dark and white stays light in each cell.
      const bool light =
          64 * s[x + picture.width * y] > 3 * options.threshold * (2 * m + 1);
      dark.push_back(light == options.invert ? 1 : 0);
    }
  }
  return dark;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. What they
// return is a channel sum and must stay within 0 to 765 for WithSum.
Picture Grey(int width, int height, int (*sum_of)(int x, int y)) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(WithSum(sum_of(x, y)));
  }
  return picture;
}

TEST(DitherTest, BayerMatrixIsTheStandardOne) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The converter's matrix is compared cell by cell with the table written out above, indexed
      // by row and then column. The reference picture in ReferenceBayer rests on that table, so
      // the two must agree before its results mean much.
      EXPECT_EQ(Bayer8()[y][x], kBayerTable[y][x]) << x << "," << y;
    }
  }
}

// 2 x 2 of tone 300 at N = 128, worked by hand.
// Floyd-Steinberg: (0,0) v=300 dark, d=300: right 131, below 93, below-right
// 18. (1,0) v=431 light, d=-334: below-left -62 (-62.6 truncated toward 0),
// below -104. (0,1) v=300+93-62=331 dark: right 144. (1,1) v=300+18-104+144
// = 358 dark.
// Atkinson: (0,0) d=300, eighth 37 to (1,0), (0,1), (1,1). (1,0) v=337 dark,
// eighth 42 to (0,1), (1,1). (0,1) v=379 dark, eighth 47 to (1,1).
// (1,1) v=300+37+42+47=426 light.
TEST(DitherTest, TwoByTwoWorkedByHand) {
  // A tone of 300 is below the plain limit of 384, so without dithering the four pixels would be
  // dark. Each light pixel expected here is the work of the dither alone.
  const Picture grey = Grey(2, 2, [](int, int) { return 300; });
  OutputOptions options;
  options.dither = Dither::kFloydSteinberg;
  EXPECT_EQ(DarkFlags(grey, options), (std::vector<int>{1, 0, 1, 1}));
  options.dither = Dither::kAtkinson;
  EXPECT_EQ(DarkFlags(grey, options), (std::vector<int>{1, 1, 1, 0}));
  // Bayer at s = 300, N = 128: light when 19200 > 384 * (2M + 1), that is
  // for M <= 24: M = 0 (0,0) light, 32 (1,0) dark, 48 (0,1) dark, 16 (1,1)
  // light.
  options.dither = Dither::kBayer;
  EXPECT_EQ(DarkFlags(grey, options), (std::vector<int>{0, 1, 1, 0}));
}

TEST(DitherTest, GradientsMatchTheRuleComputedPlainly) {
  struct Variant {
    const char* name;
    int threshold;
    bool invert;
  };
  // The thresholds include both ends. At N = 255 the plain rule finds no tone light, as none
  // exceeds 765, yet carried errors can still lift v past it. At N = 0 anything above zero is
  // light.
  const Variant variants[] = {{"N=128", 128, false},
                              {"N=90 inverted", 90, true},
                              {"N=0", 0, false},
                              {"N=255", 255, false},
                              {"N=200", 200, false}};
  // The shapes bring out the edges. The first is a ramp that reaches exactly 765 in its last
  // column. The picture one pixel wide loses its sideways shares, and the one a single row high
  // loses its downward ones.
  const Picture pictures[] = {
      Grey(37, 11, [](int x, int) { return x * 765 / 36; }),
      Grey(19, 23, [](int x, int y) { return (x * 40 + y * 13) % 766; }),
      Grey(1, 9, [](int, int y) { return y * 90; }),
      Grey(64, 1, [](int x, int) { return 765 - x * 12; }),
  };
  for (const Variant& variant : variants) {
    for (const Picture& picture : pictures) {
      OutputOptions options;
      options.threshold = variant.threshold;
      options.invert = variant.invert;
      const std::string where = std::string(variant.name) + " " +
                                std::to_string(picture.width) + "x" +
                                std::to_string(picture.height);
      options.dither = Dither::kFloydSteinberg;
      EXPECT_EQ(DarkFlags(picture, options),
                ReferenceDiffusion(picture, options, kFloydSteinberg, 16))
          << "Floyd-Steinberg " << where;
      options.dither = Dither::kAtkinson;
      EXPECT_EQ(DarkFlags(picture, options),
                ReferenceDiffusion(picture, options, kAtkinson, 8))
          << "Atkinson " << where;
      options.dither = Dither::kBayer;
      EXPECT_EQ(DarkFlags(picture, options), ReferenceBayer(picture, options))
          << "Bayer " << where;
    }
  }
}

// Diffusion over random colours and alpha with a background, on 24- and
// 32-bit pictures, where errors reach their extremes.
TEST(DitherTest, RandomPicturesWithBackgroundsMatchTheRule) {
  // The fixed seed makes a failure repeatable: the same pictures and thresholds come up on each
  // run. Since one generator feeds the three backgrounds in turn, a new draw added to the loop
  // changes the pictures that follow.
  std::mt19937 random(5);
  for (const auto background :
       {Background::kNone, Background::kWhite, Background::kBlack}) {
    Picture picture{41, 17, {}};
    for (int i = 0; i < 41 * 17; ++i) {
      // One pixel in four is opaque black on average, one in four is white with random alpha, and
      // the other half is noise in the four channels.
      const int pick = static_cast<int>(random() % 4);
      // Runs of extremes push the errors far out; the rest is noise.
      picture.pixels.push_back(
          pick == 0   ? Pixel{0, 0, 0, 255}
          : pick == 1 ? Pixel{255, 255, 255, static_cast<int>(random() % 256)}
                      : Pixel{static_cast<int>(random() % 256),
                              static_cast<int>(random() % 256),
                              static_cast<int>(random() % 256),
                              static_cast<int>(random() % 256)});
    }
    OutputOptions options;
    options.background = background;
    options.threshold = static_cast<int>(random() % 256);
    options.dither = Dither::kFloydSteinberg;
    EXPECT_EQ(DarkFlags(picture, options),
              ReferenceDiffusion(picture, options, kFloydSteinberg, 16));
    options.dither = Dither::kAtkinson;
    EXPECT_EQ(DarkFlags(picture, options),
              ReferenceDiffusion(picture, options, kAtkinson, 8));
    options.dither = Dither::kBayer;
    EXPECT_EQ(DarkFlags(picture, options), ReferenceBayer(picture, options));
  }
}

// ---- Layouts --------------------------------------------------------------

// The bytes a layout must hold, set bit by bit from its description.
std::vector<uint8_t> ReferenceBytes(BitLayout layout, int w, int h,
                                    const std::vector<int>& dark) {
  std::vector<uint8_t> bytes;
  // Both counts round up: 13 pixels need 2 bytes in a row, and 10 rows need 2 pages. The spare
  // bits stay 0 because the vectors are filled with zeros on resizing.
  const int row_bytes = (w + 7) / 8, pages = (h + 7) / 8;
  switch (layout) {
    case BitLayout::kPixtrate:
      bytes = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
               static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
      bytes.resize(4 + (w * h + 7) / 8);
      // Rows follow one another without padding, so a byte can hold the end of one row and the
      // start of the next. At width 13, bits 5 to 7 of the second data byte already belong to the
      // second row.
      for (int p = 0; p < w * h; ++p) {
        if (dark[p]) bytes[4 + p / 8] |= static_cast<uint8_t>(1 << (p % 8));
      }
      break;
    case BitLayout::kXbm:
    case BitLayout::kMsbRows:
      bytes.resize(static_cast<size_t>(row_bytes * h));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (!dark[x + w * y]) continue;
          // The two row layouts differ only in the order of bits within a byte: the leftmost pixel
          // is the lowest bit in kXbm and the highest in the other. Ten black pixels give 0xFF,
          // 0x03 in the first and 0xFF, 0xC0 in the second. Each row starts on a new byte.
          const int bit = layout == BitLayout::kXbm ? x % 8 : 7 - x % 8;
          bytes[y * row_bytes + x / 8] |= static_cast<uint8_t>(1 << bit);
        }
      }
      break;
    case BitLayout::kPages:
    case BitLayout::kSprite: {
      // The sprite layout is the page layout with its two sides in front, one byte each, which is
      // why neither side may exceed 255.
      const size_t header = layout == BitLayout::kSprite ? 2 : 0;
      if (header) bytes = {static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
      bytes.resize(header + static_cast<size_t>(w * pages));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (dark[x + w * y]) {
            // A byte holds eight pixels of one column, the topmost in bit 0, and the bytes of a
            // page run from left to right. At width 13, pixel (2, 9) is bit 1 of byte 1 * 13 + 2 =
            // 15, counted after the header.
            bytes[header + (y / 8) * w + x] |=
                static_cast<uint8_t>(1 << (y % 8));
          }
        }
      }
      break;
    }
    // Neither value has a 1-bit form here. The failure is recorded without stopping the test, and
    // the caller gets an empty vector.
    case BitLayout::kWords:
    case BitLayout::kCount:
      ADD_FAILURE() << "no 1-bit layout: " << NameOf(layout);
      break;
  }
  return bytes;
}

// The layouts that ReferenceBytes can build. An entry added here needs a case there as well, or
// each test that loops over this list fails.
const BitLayout kAllLayouts[] = {BitLayout::kPixtrate, BitLayout::kXbm,
                                 BitLayout::kMsbRows, BitLayout::kPages,
                                 BitLayout::kSprite};

// The 1-bit values of a bitmap in reading order, read back row by row.
std::vector<int> ValuesOf(BitLayout layout, const std::vector<uint8_t>& bitmap,
                          int w, int h) {
  std::vector<int> values;
  std::vector<uint16_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    // The bitmap must start after the size entries, as the rows are located from its first byte.
    // The buffer holds exactly w values and is used again for each row, so Unarrange has to set
    // all of them.
    LayoutOf(layout).Unarrange(bitmap.data(), y, w, h, 1, row.data());
    values.insert(values.end(), row.begin(), row.end());
  }
  return values;
}

// 10 x 2, all black: the same picture in each layout, worked by hand.
TEST(LayoutTest, TenByTwoBlackWorkedByHand) {
  // Two black rows set bits 0 and 1 of each column's byte, so the ten columns of the single page
  // are 0x03 each. The page and sprite cases share this text and differ only in how the size is
  // given.
  const std::string pages_data =
      " 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03\r\n};\r\n";
  const struct {
    BitLayout layout;
    std::string text;
  } cases[] = {
      {BitLayout::kPixtrate,
       "static const uint8_t PROGMEM imageData[] = {\r\n"
       " 0x0A, 0x00, 0x02, 0x00,\r\n 0xFF, 0xFF, 0x0F\r\n};\r\n"},
      {BitLayout::kXbm,
       "#define imageData_width 10\r\n#define imageData_height 2\r\n"
       "static const uint8_t PROGMEM imageData[] = {\r\n"
       " 0xFF, 0x03, 0xFF, 0x03\r\n};\r\n"},
      {BitLayout::kMsbRows,
       "#define imageData_width 10\r\n#define imageData_height 2\r\n"
       "static const uint8_t PROGMEM imageData[] = {\r\n"
       " 0xFF, 0xC0, 0xFF, 0xC0\r\n};\r\n"},
      {BitLayout::kPages,
       "#define imageData_width 10\r\n#define imageData_height 2\r\n"
       "static const uint8_t PROGMEM imageData[] = {\r\n" +
           pages_data},
      {BitLayout::kSprite,
       "static const uint8_t PROGMEM imageData[] = {\r\n 0x0A, 0x02,\r\n" +
           pages_data},
  };
  for (const auto& c : cases) {
    ImageTable table;
    // A blank picture is black already, so there is nothing to paint. The default threshold makes
    // each pixel dark.
    ASSERT_TRUE(table.CreateBlankImage(0, 10, 2));
    OutputOptions options;
    options.layout = c.layout;
    EXPECT_EQ(GenerateImageCode(table, 0, options), c.text) << NameOf(c.layout);
  }
}

TEST(LayoutTest, ThirteenByTenInEveryLayoutAndBack) {
  std::mt19937 random(13);
  Picture picture{13, 10, {}};
  std::vector<int> dark;
  for (int i = 0; i < 130; ++i) {
    const bool d = random() % 2 == 0;
    dark.push_back(d);
    // Sums of 90 and 690 lie far from the default limit of 384, so the dark flags are certain and
    // only the arrangement of the bits is being tested.
    picture.pixels.push_back(d ? Pixel{20, 30, 40} : Pixel{220, 230, 240});
  }
  for (BitLayout layout : kAllLayouts) {
    for (bool invert : {false, true}) {
      OutputOptions options;
      options.layout = layout;
      options.invert = invert;
      ImageTable table;
      Put(table, picture);
      const std::string text = GenerateImageCode(table, 0, options);
      std::vector<int> expected_dark = dark;
      // Inversion acts on the decided values before they are arranged. The spare bits at the end
      // of a row or page therefore stay 0 even when inverted, as the reference builds them.
      for (int& d : expected_dark) d = invert ? !d : d;
      const std::vector<uint8_t> expected =
          ReferenceBytes(layout, 13, 10, expected_dark);
      EXPECT_EQ(EntriesOf(text), expected) << NameOf(layout) << invert;

      const LayoutRow& row = LayoutOf(layout);
      // The bitmap read back comes from the reference and not from the generated text, so an error
      // made alike in arranging and in reading back cannot cancel out.
      const std::vector<uint8_t> bitmap(expected.begin() + row.size_bytes,
                                        expected.end());
      // Length counts the bitmap without its size entries. For 13 x 10 that is 17 bytes packed, 2
      // * 10 = 20 in rows and 13 * 2 = 26 in pages.
      EXPECT_EQ(bitmap.size(), row.Length(13, 10, 1));
      EXPECT_EQ(ValuesOf(layout, bitmap, 13, 10), expected_dark)
          << NameOf(layout);
    }
  }
}

// Every width from 1 to 40 and heights around a page's end: the groups of
// eight, the bits a row shares with the next and the last page, arranged
// row by row, against the reference, and read back.
TEST(LayoutTest, ArrangingAgreesWithTheRulesAtEveryWidth) {
  std::mt19937 random(3);
  for (BitLayout layout : kAllLayouts) {
    const LayoutRow& rules = LayoutOf(layout);
    for (int w = 1; w <= 40; ++w) {
      for (int h : {1, 7, 8, 9, 17}) {
        std::vector<int> dark(static_cast<size_t>(w * h));
        for (int& d : dark) d = random() % 3 != 0;
        std::vector<uint8_t> bytes = SizeEntries(layout, w, h);
        const size_t header = bytes.size();
        // The bitmap starts out as zeros, and the rows are then put in from top to bottom. At
        // width 3 in the default layout, row 0 fills bits 0 to 2 of the first byte, row 1 bits 3
        // to 5, and row 2 bits 6 and 7 and the next byte's lowest. Each call must therefore keep
        // the bits that earlier rows have set.
        bytes.resize(header + rules.Length(w, h, 1));
        // Arrange gets a row with kValueRowSlack extra values past its width. They are zero here
        // and must not show in the result, which the comparison with the reference confirms at
        // each width.
        std::vector<uint16_t> row(static_cast<size_t>(w) + kValueRowSlack, 0);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x)
            row[x] = static_cast<uint16_t>(dark[x + w * y]);
          rules.Arrange(row.data(), y, w, h, 1, bytes.data() + header);
        }
        ASSERT_EQ(bytes, ReferenceBytes(layout, w, h, dark))
            << NameOf(layout) << " " << w << "x" << h;
        ASSERT_EQ(
            ValuesOf(layout,
                     std::vector<uint8_t>(bytes.begin() + header, bytes.end()),
                     w, h),
            dark)
            << NameOf(layout) << " " << w << "x" << h;
      }
    }
  }
}

TEST(LayoutTest, SpriteRefusesSidesAbove255) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 256, 4));
  // A blank picture holds only zeros, so this byte serves as a mark: it keeps its value only if
  // the size is refused before repainting begins.
  table.Find(0)->pixels[0] = 77;
  OutputOptions options;
  options.layout = BitLayout::kSprite;
  EXPECT_EQ(GenerateImageCode(table, 0, options), "");
  EXPECT_EQ(table.Find(0)->pixels[0], 77) << "the picture was repainted";
  // The streaming form must refuse in the same way, even though the sink accepts each piece. The
  // caller sees false here where the other form returns an empty text.
  EXPECT_FALSE(
      WriteImageCode(table, 0, options, [](std::string_view) { return true; }));
  EXPECT_NE(LayoutSizeProblem(BitLayout::kSprite, 256, 4), "");
  EXPECT_NE(LayoutSizeProblem(BitLayout::kSprite, 4, 300), "");
  // 255 is the largest side that one size byte can hold, and it is allowed on both sides at once.
  // The page layout stores no size bytes in its data, so 2000 is no problem there.
  EXPECT_EQ(LayoutSizeProblem(BitLayout::kSprite, 255, 255), "");
  EXPECT_EQ(LayoutSizeProblem(BitLayout::kPages, 2000, 2000), "");
  ASSERT_TRUE(table.CreateBlankImage(0, 255, 255));
  EXPECT_TRUE(
      GenerateImageCode(table, 0, options)
          .starts_with("static const uint8_t PROGMEM imageData[] = {\r\n"
                       " 0xFF, 0xFF,\r\n"));
}

// ---- Name and storage -----------------------------------------------------

TEST(NameTest, OnlyCIdentifiersThatAreNoKeywords) {
  // Case matters and whole words are compared: Int, CLASS and int_ are fine although int and class
  // are not. A leading underscore or a lone one is accepted too.
  for (const char* good : {"imageData", "logo_big", "_x", "x9", "Int", "int_",
                           "CLASS", "_", "a1b2", "main", "PROGMEM_"}) {
    EXPECT_TRUE(IsValidArrayName(good)) << good;
    EXPECT_EQ(ArrayNameProblem(good), "") << good;
  }
  // Covers the different ways to fail: empty, a leading digit, characters outside letters, digits
  // and underscore, bytes beyond ASCII, and keywords of C as well as C++. The validity check and
  // the problem text must agree on each one.
  for (const char* bad : {"",
                          "9lives",
                          "logo-big",
                          "a b",
                          "caf\xC3\xA9",
                          "x.y",
                          "int",
                          "class",
                          "_Bool",
                          "and",
                          "typeof",
                          "constexpr",
                          "char8_t",
                          "restrict",
                          "co_await",
                          "static",
                          "thread_local",
                          "xor_eq",
                          "_Static_assert",
                          "nullptr"}) {
    EXPECT_FALSE(IsValidArrayName(bad)) << bad;
    EXPECT_NE(ArrayNameProblem(bad), "") << bad;
  }
  // The message has to name the cause and not just refuse, so these two look for the telling word
  // while leaving the rest of the wording free.
  EXPECT_NE(ArrayNameProblem("int").find("keyword"), std::string::npos);
  EXPECT_NE(ArrayNameProblem("9lives").find("digit"), std::string::npos);
}

TEST(NameTest, NameAndStorageShapeTheFirstLines) {
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 3, 1));
  OutputOptions options;
  options.name = "logo_big";
  options.storage = Storage::kConst;
  EXPECT_EQ(GenerateImageCode(table, 0, options),
            "static const uint8_t logo_big[] = {\r\n"
            " 0x03, 0x00, 0x01, 0x00,\r\n 0x07\r\n};\r\n");
  // Three black pixels are 0x07 when the lowest bit comes first and 0xE0 when the highest does.
  // This layout has no size entries, so the sides go into #define lines, whose names start with
  // the array's own name.
  options.layout = BitLayout::kMsbRows;
  options.storage = Storage::kProgmem;
  EXPECT_EQ(GenerateImageCode(table, 0, options),
            "#define logo_big_width 3\r\n#define logo_big_height 1\r\n"
            "static const uint8_t PROGMEM logo_big[] = {\r\n 0xE0\r\n};\r\n");
}

TEST(NameTest, ValueNamesReadBack) {
  // Each table is walked in both directions, name to value and value to name. Two rows that share
  // a name but not a value cannot both pass, nor can two that share a value but not a name.
  for (const auto& row : DitherTable()) {
    EXPECT_EQ(DitherNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  for (const auto& row : LayoutTable()) {
    EXPECT_EQ(LayoutNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  for (const auto& row : BackgroundTable()) {
    EXPECT_EQ(BackgroundNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  for (const auto& row : StorageTable()) {
    EXPECT_EQ(StorageNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  for (const auto& row : ToneTable()) {
    EXPECT_EQ(ToneNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  EXPECT_EQ(ToneNameList(), "mean or luma");
  for (const auto& row : FormatTable()) {
    EXPECT_EQ(FormatNamed(row.name), row.value) << row.name;
    EXPECT_EQ(NameOf(row.value), row.name);
  }
  // Lookups are exact: a capital letter or an underscore in place of the hyphen finds nothing. The
  // two names after this are spelled out so that a renamed row is noticed, which the walk over the
  // tables would not show.
  EXPECT_FALSE(DitherNamed("Bayer"));
  EXPECT_FALSE(LayoutNamed("msb_rows"));
  EXPECT_EQ(NameOf(Dither::kFloydSteinberg), "floyd-steinberg");
  EXPECT_EQ(NameOf(BitLayout::kMsbRows), "msb-rows");
}

// ---- The two ways in ------------------------------------------------------

// Defaults: the options' defaults are the text every earlier version wrote.
TEST(ConvertTest, DefaultOptionsAreTheDefaultText) {
  std::mt19937 random(9);
  Picture picture{29, 7, {}};
  for (int i = 0; i < 29 * 7; ++i) {
    picture.pixels.push_back(Pixel{static_cast<int>(random() % 256),
                                   static_cast<int>(random() % 256),
                                   static_cast<int>(random() % 256)});
  }
  // Two tables with the same picture are needed because the first conversion repaints what it
  // reads.
  ImageTable a, b;
  Put(a, picture);
  Put(b, picture);
  EXPECT_EQ(GenerateImageCode(a, 0), GenerateImageCode(b, 0, OutputOptions()));
}

// Converting from a kept picture into a target: the source stays as it
// was, the target gets exactly what converting in place gives, alpha
// included, whether it was there already (reused) or not (made).
TEST(ConvertTest, FromASourceIntoATarget) {
  std::mt19937 random(21);
  for (int depth : {24, 32}) {
    Picture picture{23, 9, {}};
    for (int i = 0; i < 23 * 9; ++i) {
      picture.pixels.push_back(Pixel{
          static_cast<int>(random() % 256), static_cast<int>(random() % 256),
          static_cast<int>(random() % 256),
          depth == 32 ? static_cast<int>(random() % 256) : 255});
    }
    ImageTable table;
    Put(table, picture, depth);
    // Set before the duplicate is taken and unlike either stored depth, so the later check shows
    // that the target took the value over from the source.
    table.Find(0)->source_depth = 8;
    ASSERT_EQ(table.DuplicateImage(0, 5), 5);  // the in-place reference
    const size_t bytes = table.Find(0)->Layout().ByteSize();
    // The source's bytes are copied out beforehand, padding included, so the comparison after each
    // round does not depend on the table.
    const std::vector<uint8_t> original(table.Find(0)->pixels.get(),
                                        table.Find(0)->pixels.get() + bytes);

    // None of these is left to chance: the options differ from a plain threshold in dither,
    // background and layout, so options lost on the way to the target would change the text or the
    // repainted pixels.
    OutputOptions options;
    options.dither = Dither::kAtkinson;
    options.background = Background::kBlack;
    options.layout = BitLayout::kPages;
    const std::string expected = GenerateImageCode(table, 5, options);
    ASSERT_FALSE(expected.empty());

    // Slot 1 empty: made. Then the same picture again: reused.
    for (int round = 0; round < 2; ++round) {
      // The address of the target's pixels is noted before the second round. Finding it unchanged
      // afterwards shows that a target of matching size and depth is written over and not
      // allocated again.
      const uint8_t* before =
          round == 1 ? table.Find(1)->pixels.get() : nullptr;
      EXPECT_EQ(GenerateImageCodeFrom(table, 0, 1, options), expected);
      // Looked up after the call, because the first round creates this image and there is nothing
      // to refer to before it.
      const RasterImage& target = *table.Find(1);
      if (round == 1) {
        EXPECT_EQ(target.pixels.get(), before) << "not reused";
      }
      EXPECT_EQ(target.source_depth, 8);
      EXPECT_EQ(
          std::memcmp(target.pixels.get(), table.Find(5)->pixels.get(), bytes),
          0)
          << depth << " round " << round;
      EXPECT_EQ(
          std::memcmp(table.Find(0)->pixels.get(), original.data(), bytes), 0)
          << "the source changed";
    }
    // A target of another size is replaced.
    ASSERT_TRUE(table.CreateBlankImage(2, 5, 5, depth));
    // Slot 2 holds 5 x 5 pixels, which cannot take a 23 x 9 result. The width read afterwards
    // shows that the picture was replaced and not merely written into.
    EXPECT_EQ(GenerateImageCodeFrom(table, 0, 2, options), expected);
    EXPECT_EQ(table.GetImageWidth(2), 23);
  }
  ImageTable table;
  // With no source the text is empty and the target slot is left empty too, so a failed conversion
  // does not leave a blank picture behind.
  EXPECT_EQ(GenerateImageCodeFrom(table, 0, 1, OutputOptions()), "");
  EXPECT_FALSE(table.ImageExists(1));
}

// The streamed text equals the whole text in every layout, when pages and
// rows end on a piece's boundary or not.
TEST(ConvertTest, StreamedTextIsTheWholeTextInEveryLayout) {
  std::mt19937 random(17);
  for (BitLayout layout : kAllLayouts) {
    for (const auto& size : {std::pair{1200, 250}, {251, 1300}, {7, 3}}) {
      const auto [w, h] = size;
      // The sprite layout cannot hold the two large sizes and is tested only with 7 x 3. The
      // others run through all three, where 251 is not a multiple of eight and makes rows end
      // inside a byte.
      if (!LayoutSizeProblem(layout, w, h).empty()) continue;
      ImageTable table;
      ASSERT_TRUE(table.CreateBlankImage(0, w, h));
      RasterImage& image = *table.Find(0);
      for (size_t i = 0; i < image.Layout().ByteSize(); ++i) {
        // Random bytes go straight into the stored picture, row padding included. The padding is
        // not part of any pixel and must not affect the text.
        image.pixels[i] = static_cast<uint8_t>(random());
      }
      // The copy is taken before streaming starts, since streaming repaints slot 0. The whole text
      // is then made from slot 1, which still has the original colours for the dithering to work
      // on.
      ASSERT_EQ(table.DuplicateImage(0, 1), 1);
      OutputOptions options;
      options.layout = layout;
      options.dither = Dither::kFloydSteinberg;
      std::string joined;
      EXPECT_TRUE(
          WriteImageCode(table, 0, options, [&](std::string_view piece) {
            joined += piece;
            return true;
          }));
      EXPECT_EQ(joined, GenerateImageCode(table, 1, options))
          << NameOf(layout) << " " << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// What shapes the tones before they are decided (brightness, contrast and
// gamma; the mean or luma tone; the automatic threshold) and the error
// diffusion of rgb565 and grey8, each checked against the rule written out
// here and against values worked by hand. Run: ctest -R
// 'Adjust|Luma|Auto|Mended'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/convert/automatic_threshold.h"
#include "core/convert/channel_adjustments.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {
namespace {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 255;
};
struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
};

// Into slot 0, 32-bit when any alpha is below 255.
void Put(ImageTable& table, const Picture& picture) {
  int depth = 24;
  for (const Pixel& p : picture.pixels) depth = p.a < 255 ? 32 : depth;
  ASSERT_TRUE(table.CreateBlankImage(0, picture.width, picture.height, depth));
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Pixel& p = picture.pixels[x + picture.width * y];
      uint8_t* at = access.PixelAddress(x, y);
      at[0] = static_cast<uint8_t>(p.b);
      at[1] = static_cast<uint8_t>(p.g);
      at[2] = static_cast<uint8_t>(p.r);
      if (depth == 32) at[3] = static_cast<uint8_t>(p.a);
    }
  }
}

// The values decided for every pixel in reading order, read back from the
// first array (the planes formats' black ink).
std::vector<unsigned> Decided(const Picture& picture, OutputOptions options) {
  ChooseFormat(options, options.format);
  ImageTable table;
  Put(table, picture);
  const PixelAccess access = table.OpenPixelAccess(0);
  const PictureArrays arrays = DecidePicture(access, access, options);
  const LayoutRow& layout = LayoutOf(options.layout);
  const int bits = FormatOf(options.format).bits;
  std::vector<uint16_t> row(picture.width + kValueRowSlack);
  std::vector<unsigned> values;
  for (int y = 0; y < picture.height; ++y) {
    layout.Unarrange(arrays.arrays[0].data() + layout.size_bytes, y,
                     picture.width, picture.height, bits, row.data());
    values.insert(values.end(), row.begin(), row.begin() + picture.width);
  }
  return values;
}

int AutomaticThresholdOf(const Picture& picture, const OutputOptions& options) {
  ImageTable table;
  Put(table, picture);
  return AutomaticThreshold(table.OpenPixelAccess(0), options);
}

Picture RandomPicture(int w, int h, std::mt19937& random, bool alpha) {
  Picture picture{w, h, {}};
  for (int i = 0; i < w * h; ++i) {
    const auto any = [&] { return static_cast<int>(random() % 256); };
    picture.pixels.push_back({any(), any(), any(), alpha ? any() : 255});
  }
  return picture;
}

// ---- The rules, written out ---------------------------------------------

int Adjusted(int v, int brightness, int contrast, int gamma) {
  v = std::clamp(v + brightness, 0, 255);
  const int n = (v - 128) * (100 + contrast);
  const int sign = n > 0 ? 1 : (n < 0 ? -1 : 0);
  v = std::clamp(128 + sign * ((std::abs(n) + 50) / 100), 0, 255);
  const double g = gamma / 100.0;
  return std::clamp(
      static_cast<int>(std::floor(255.0 * std::pow(v / 255.0, 1.0 / g) + 0.5)),
      0, 255);
}

int Over(int c, int a, Background background) {
  if (background == Background::kNone) return c;
  const int k = background == Background::kWhite ? 255 : 0;
  return (c * a + k * (255 - a) + 127) / 255;
}

int Luma(int r, int g, int b) {
  return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// s of a pixel: adjusted, laid over the background, mean or luma.
int ToneRule(const Pixel& p, const OutputOptions& o) {
  const auto channel = [&](int c) {
    return Over(Adjusted(c, o.brightness, o.contrast, o.gamma), p.a,
                o.background);
  };
  const int r = channel(p.r), g = channel(p.g), b = channel(p.b);
  return o.tone == Tone::kLuma ? 3 * Luma(r, g, b) : r + g + b;
}

// The automatic threshold by trying every N, the scores compared as
// fractions (T S0 - N0 ST)^2 / (N0 (T - N0)) cross-multiplied; exact for
// pictures small enough that the products fit 127 bits.
int ThresholdRule(const Picture& picture, const OutputOptions& options) {
  __extension__ typedef __int128 Int;
  std::vector<int> tones;
  for (const Pixel& p : picture.pixels) tones.push_back(ToneRule(p, options));
  Int total = 0, total_sum = 0;
  for (int s : tones) total += 1, total_sum += s;
  int best = 128;
  Int best_top = -1, best_bottom = 1;
  for (int n = 0; n <= 255; ++n) {
    Int dark = 0, dark_sum = 0;
    for (int s : tones) {
      if (s <= 3 * n) dark += 1, dark_sum += s;
    }
    if (dark == 0 || dark == total) continue;
    const Int spread = total * dark_sum - dark * total_sum;
    const Int top = spread * spread, bottom = dark * (total - dark);
    if (best_top < 0 || top * best_bottom > best_top * bottom) {
      best = n;
      best_top = top;
      best_bottom = bottom;
    }
  }
  return best;
}

// ---- Brightness, contrast, gamma ---------------------------------------

struct Adjustment {
  const char* name;
  int brightness, contrast, gamma;
};
const Adjustment kAdjustments[] = {
    {"neutral", 0, 0, 100},        {"brighter", 60, 0, 100},
    {"darker", -200, 0, 100},      {"all white", 255, 0, 100},
    {"more contrast", 0, 40, 100}, {"most contrast", 0, 100, 100},
    {"no contrast", 0, -100, 100}, {"less contrast", 0, -37, 100},
    {"gamma 2.2", 0, 0, 220},      {"gamma 0.1", 0, 0, 10},
    {"gamma 10", 0, 0, 1000},      {"gamma 0.47", 0, 0, 47},
    {"all three", -30, 25, 180},   {"all three, other ways", 90, -60, 35},
};

OutputOptions WithAdjustment(const Adjustment& a) {
  OutputOptions options;
  options.brightness = a.brightness;
  options.contrast = a.contrast;
  options.gamma = a.gamma;
  return options;
}

// Hand-worked: each step on its own and the three in order.
TEST(AdjustTest, StepsWorkedByHand) {
  struct Case {
    const char* name;
    int brightness, contrast, gamma, in, out;
  };
  const Case cases[] = {
      {"brightness clamps above", 100, 0, 100, 200, 255},
      {"brightness clamps below", -100, 0, 100, 60, 0},
      // n = (100 - 128) * 200 = -5600: 128 - 56.
      {"contrast 100 on 100", 0, 100, 100, 100, 72},
      // n = (129 - 128) * 150 = 150: 128 + (200 div 100).
      {"contrast 50 rounds half away from 128", 0, 50, 100, 129, 130},
      // n = (127 - 128) * 150 = -150: 128 - 2.
      {"contrast 50 below 128", 0, 50, 100, 127, 126},
      {"contrast 100 clamps", 0, 100, 100, 250, 255},
      {"contrast -100 greys all", 0, -100, 100, 3, 128},
      // 255 (64 / 255)^(1/2) = 127.75...
      {"gamma 2 lightens", 0, 0, 200, 64, 128},
      // 255 (128 / 255)^2 = 64.25...
      {"gamma 0.5 darkens", 0, 0, 50, 128, 64},
      {"gamma keeps black", 0, 0, 1000, 0, 0},
      {"gamma keeps white", 0, 0, 10, 255, 255},
      // 100 + 28 = 128; contrast leaves 128; gamma 2: 255 (128 / 255)^0.5 =
      // 180.66...
      {"in order", 28, 100, 200, 100, 181},
  };
  for (const Case& c : cases) {
    OutputOptions options;
    options.brightness = c.brightness;
    options.contrast = c.contrast;
    options.gamma = c.gamma;
    EXPECT_EQ(Adjusted(c.in, c.brightness, c.contrast, c.gamma), c.out)
        << c.name << " (the test's own rule)";
    EXPECT_EQ(ChannelAdjustments(options)[c.in], c.out) << c.name;
    // A grey pixel of v decided in grey8 is the level of the adjusted v.
    options.format = PixelFormat::kGrey8;
    EXPECT_EQ(Decided(Picture{1, 1, {{c.in, c.in, c.in}}}, options),
              std::vector<unsigned>{static_cast<unsigned>(c.out)})
        << c.name;
  }
}

// Every channel value, every grey: grey8 shows the adjusted value itself.
// Colours with alpha over each background in rgb565: each channel is
// adjusted on its own, before it is laid over the background.
TEST(AdjustTest, EveryChannelValueFollowsTheRule) {
  Picture greys{256, 1, {}};
  for (int v = 0; v < 256; ++v) greys.pixels.push_back({v, v, v});
  std::mt19937 random(3);
  const Picture colours = RandomPicture(23, 9, random, true);
  for (const Adjustment& a : kAdjustments) {
    OutputOptions options = WithAdjustment(a);
    EXPECT_EQ(AdjustsChannels(options),
              a.brightness != 0 || a.contrast != 0 || a.gamma != 100)
        << a.name;
    options.format = PixelFormat::kGrey8;
    std::vector<unsigned> expected;
    for (int v = 0; v < 256; ++v) {
      expected.push_back(static_cast<unsigned>(
          Adjusted(v, a.brightness, a.contrast, a.gamma)));
    }
    EXPECT_EQ(Decided(greys, options), expected) << a.name;

    options.format = PixelFormat::kRgb565;
    for (Background background :
         {Background::kNone, Background::kWhite, Background::kBlack}) {
      options.background = background;
      std::vector<unsigned> words;
      for (const Pixel& p : colours.pixels) {
        const auto level = [&](int c, int m) {
          const int v = Over(Adjusted(c, a.brightness, a.contrast, a.gamma),
                             p.a, background);
          return static_cast<unsigned>((2 * m * v + 255) / 510);
        };
        words.push_back(level(p.r, 31) << 11 | level(p.g, 63) << 5 |
                        level(p.b, 31));
      }
      EXPECT_EQ(Decided(colours, options), words)
          << a.name << " over " << NameOf(background);
    }
  }
}

// The repainted picture keeps its alpha bytes when the channels are
// adjusted, and out-of-range adjustments are refused by name.
TEST(AdjustTest, AlphaStaysAndRangesAreChecked) {
  std::mt19937 random(4);
  const Picture picture = RandomPicture(9, 5, random, true);
  OutputOptions options;
  options.brightness = 40;
  options.gamma = 300;
  options.background = Background::kWhite;
  ImageTable table;
  Put(table, picture);
  const PixelAccess access = table.OpenPixelAccess(0);
  DecidePicture(access, access, options);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      EXPECT_EQ(access.PixelAddress(x, y)[3],
                picture.pixels[x + picture.width * y].a)
          << x << "," << y;
    }
  }

  struct Case {
    int brightness, contrast, gamma;
    std::string problem;
  };
  const Case cases[] = {
      {255, 100, 1000, ""},
      {-255, -100, 10, ""},
      {256, 0, 100, "--brightness 256 lies outside -255 .. 255"},
      {-256, 0, 100, "--brightness -256 lies outside -255 .. 255"},
      {0, 101, 100, "--contrast 101 lies outside -100 .. 100"},
      {0, -101, 100, "--contrast -101 lies outside -100 .. 100"},
      {0, 0, 9, "--gamma 0.09 lies outside 0.1 .. 10"},
      {0, 0, 1001, "--gamma 10.01 lies outside 0.1 .. 10"},
      {0, 0, 0, "--gamma 0 lies outside 0.1 .. 10"},
      {0, 0, -150, "--gamma -1.5 lies outside 0.1 .. 10"},
  };
  for (const Case& c : cases) {
    OutputOptions checked;
    checked.brightness = c.brightness;
    checked.contrast = c.contrast;
    checked.gamma = c.gamma;
    EXPECT_EQ(OptionsProblem(checked), c.problem)
        << c.brightness << " " << c.contrast << " " << c.gamma;
  }
}

// ---- The luma tone ------------------------------------------------------

// Pure colours, worked by hand: mean and luma split them differently.
TEST(LumaTest, PureColoursWorkedByHand) {
  struct Case {
    const char* name;
    Pixel pixel;
    unsigned mean_dark, luma_dark;
  };
  const Case cases[] = {
      // s = 255 (dark); luma (587 * 255 + 500) div 1000 = 150, s = 450.
      {"green", {0, 255, 0}, 1, 0},
      // luma (299 * 255 + 500) div 1000 = 76, s = 228.
      {"red", {255, 0, 0}, 1, 1},
      // s = 510 (light); luma (114 * 255 + 299 * 255 + 500) div 1000 = 105.
      {"magenta", {255, 0, 255}, 0, 1},
      // luma (886 * 128 + 500) div 1000 = 113, s = 339.
      {"grey 128 without blue", {128, 128, 0}, 1, 1},
      // s = 3 * 128 either way: grey is its own luma.
      {"grey 128", {128, 128, 128}, 1, 1},
      {"grey 129", {129, 129, 129}, 0, 0},
  };
  for (const Case& c : cases) {
    OutputOptions options;
    const Picture one{1, 1, {c.pixel}};
    EXPECT_EQ(Decided(one, options), std::vector<unsigned>{c.mean_dark})
        << c.name;
    options.tone = Tone::kLuma;
    EXPECT_EQ(Decided(one, options), std::vector<unsigned>{c.luma_dark})
        << c.name;
  }
}

// Every tone format and method: the luma of a colour is decided as the
// mean decides the opaque grey of that luma (worked out here from the
// laid and adjusted channels), so the luma reaches the threshold, the grey
// levels and every dithering alike. The colour formats pass it over.
TEST(LumaTest, DecidesAsTheGreyOfItsLuma) {
  std::mt19937 random(8);
  const Picture pictures[] = {RandomPicture(19, 7, random, false),
                              RandomPicture(13, 11, random, true)};
  int checked = 0;
  for (const FormatRow& format : FormatTable()) {
    for (const DitherRow& dither : DitherTable()) {
      for (Background background : {Background::kNone, Background::kBlack}) {
        OutputOptions options;
        ChooseFormat(options, format.value);
        options.dither = dither.value;
        options.background = background;
        options.threshold = 111;
        options.contrast = 20;
        if (!OptionsProblem(options).empty()) continue;
        for (const Picture& picture : pictures) {
          OutputOptions luma = options;
          luma.tone = Tone::kLuma;
          const std::string where = std::string(format.name) + " " +
                                    std::string(dither.name) + " over " +
                                    std::string(NameOf(background));
          const bool tone_format = format.kind == FormatKind::kMono ||
                                   format.kind == FormatKind::kGrey;
          if (!tone_format) {
            EXPECT_EQ(Decided(picture, luma), Decided(picture, options))
                << where;
            continue;
          }
          Picture grey{picture.width, picture.height, {}};
          for (const Pixel& p : picture.pixels) {
            const int l = ToneRule(p, luma) / 3;
            grey.pixels.push_back({l, l, l});
          }
          OutputOptions plain = options;
          plain.contrast = 0;  // already in the greys
          EXPECT_EQ(Decided(picture, luma), Decided(grey, plain)) << where;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 20);
}

// ---- The automatic threshold --------------------------------------------

TEST(AutoTest, PicksTheRuleThreshold) {
  struct Case {
    const char* name;
    Picture picture;
    OutputOptions options;
    int expected;  // -1: worked out by ThresholdRule
  };
  std::mt19937 random(12);
  OutputOptions luma_over_white;
  luma_over_white.tone = Tone::kLuma;
  luma_over_white.background = Background::kWhite;
  OutputOptions adjusted;
  adjusted.brightness = -70;
  adjusted.contrast = 30;
  adjusted.gamma = 150;
  Picture dark_text{8, 1, {}};
  for (int v : {10, 10, 10, 10, 10, 10, 200, 230}) {
    dark_text.pixels.push_back({v, v, v});
  }
  const std::vector<Case> cases = {
      {"random", RandomPicture(17, 9, random, false), {}, -1},
      {"random with alpha, luma over white",
       RandomPicture(11, 13, random, true), luma_over_white, -1},
      {"random adjusted", RandomPicture(15, 6, random, false), adjusted, -1},
      {"one pixel splits nothing", Picture{1, 1, {{40, 90, 200}}}, {}, 128},
      {"one colour splits nothing",
       Picture{3, 2, std::vector<Pixel>(6, Pixel{0, 0, 0})},
       {},
       128},
      // Two tones 30 and 600: every N from 10 to 199 splits them alike; the
      // smallest wins.
      {"two tones tie", Picture{2, 1, {{10, 10, 10}, {200, 200, 200}}}, {}, 10},
      // Tones 30 (x6), 600, 690: the split between 30 and 600 beats the one
      // between 600 and 690.
      {"dark text", dark_text, {}, 10},
  };
  for (const Case& c : cases) {
    const int want =
        c.expected >= 0 ? c.expected : ThresholdRule(c.picture, c.options);
    if (c.expected >= 0) {
      EXPECT_EQ(ThresholdRule(c.picture, c.options), c.expected)
          << c.name << " (the test's own rule)";
    }
    EXPECT_EQ(AutomaticThresholdOf(c.picture, c.options), want) << c.name;
  }
}

// 1200 x 1000: 600000 pixels of tone 0, 300000 of 300, 300000 of 765. The
// split after 300 (N = 100) spreads the sides most: 900000 x 300000 x 665^2
// against 600000 x 600000 x 532.5^2 for the split after 0. The scores'
// cross products pass 2^128, where a 128-bit comparison wraps and picks 0.
TEST(AutoTest, LargePicturesAreComparedExactly) {
  Picture picture{1200, 1000, {}};
  picture.pixels.reserve(1200 * 1000);
  for (int y = 0; y < 1000; ++y) {
    const int v = y < 500 ? 0 : (y < 750 ? 100 : 255);
    picture.pixels.insert(picture.pixels.end(), 1200, Pixel{v, v, v});
  }
  EXPECT_EQ(AutomaticThresholdOf(picture, OutputOptions()), 100);
}

// The mono decision, plain or dithered, uses the threshold chosen; the
// other formats pass the choice over.
TEST(AutoTest, EveryMethodDecidesWithTheChosenThreshold) {
  std::mt19937 random(14);
  const Picture picture = RandomPicture(21, 8, random, true);
  for (const DitherRow& dither : DitherTable()) {
    OutputOptions automatic;
    automatic.auto_threshold = true;
    automatic.dither = dither.value;
    automatic.background = Background::kBlack;
    OutputOptions fixed = automatic;
    fixed.auto_threshold = false;
    fixed.threshold = ThresholdRule(picture, fixed);
    ASSERT_NE(fixed.threshold, kDefaultThreshold);
    EXPECT_EQ(Decided(picture, automatic), Decided(picture, fixed))
        << dither.name;
    automatic.format = fixed.format = PixelFormat::kGrey4;
    fixed.threshold = kDefaultThreshold;
    EXPECT_EQ(Decided(picture, automatic), Decided(picture, fixed))
        << dither.name << " grey4";
  }
}

// ---- The mended error diffusion of rgb565 and grey8 ----------------------

// A smooth colour gradient, every channel between levels somewhere.
Picture Gradient(int w, int h) {
  Picture picture{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      picture.pixels.push_back(
          {x * 255 / (w - 1), (x + 3 * y) % 256, 255 - x * 255 / (w - 1)});
    }
  }
  return picture;
}

TEST(MendedDitherTest, Rgb565DiffusionMovesEveryChannel) {
  const Picture picture = Gradient(96, 24);
  OutputOptions options;
  options.format = PixelFormat::kRgb565;
  const std::vector<unsigned> plain = Decided(picture, options);
  for (Dither dither : {Dither::kFloydSteinberg, Dither::kAtkinson}) {
    options.dither = dither;
    const std::vector<unsigned> diffused = Decided(picture, options);
    int changed[3] = {0, 0, 0};  // red, green, blue
    for (size_t i = 0; i < plain.size(); ++i) {
      changed[0] += (plain[i] >> 11) != (diffused[i] >> 11);
      changed[1] += ((plain[i] >> 5) & 63) != ((diffused[i] >> 5) & 63);
      changed[2] += (plain[i] & 31) != (diffused[i] & 31);
    }
    // Where a channel lies between two levels, a part of its pixels take
    // the farther one. (Whole-unit errors left Atkinson's picture and
    // Floyd-Steinberg's green exactly the nearest levels.)
    for (int c = 0; c < 3; ++c) {
      EXPECT_GT(changed[c], static_cast<int>(plain.size()) / 50)
          << NameOf(dither) << " channel " << c;
    }
  }
}

// grey8 levels lie 3 tone units apart. Tones of 3q + 1 lie a third of a
// level above q, which rounding alone loses everywhere (and whole-unit
// errors, truncated to nothing, lost too). Diffused, the mean level keeps
// the mean tone well within 1/255 of white: within a twentieth of a level,
// what the edges and the truncated shares lose.
TEST(MendedDitherTest, Grey8DiffusionKeepsTheMeanBrightness) {
  Picture picture{120, 30, {}};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 120; ++x) {
      const int s = 3 * (x + 2 * y) + 1;
      picture.pixels.push_back(
          {s / 3 + (s % 3 > 0), s / 3 + (s % 3 > 1), s / 3});
    }
  }
  double tone = 0;
  for (const Pixel& p : picture.pixels) tone += (p.r + p.g + p.b) / 3.0;
  tone /= static_cast<double>(picture.pixels.size());
  OutputOptions options;
  options.format = PixelFormat::kGrey8;
  for (Dither dither :
       {Dither::kNone, Dither::kFloydSteinberg, Dither::kAtkinson}) {
    options.dither = dither;
    double level = 0;
    for (unsigned q : Decided(picture, options)) level += q;
    level /= static_cast<double>(picture.pixels.size());
    const double off = std::abs(level - tone);
    if (dither == Dither::kNone) {
      EXPECT_NEAR(off, 1.0 / 3.0, 1e-9) << "rounding alone";
    } else if (dither == Dither::kFloydSteinberg) {
      EXPECT_LE(off, 0.05) << "mean level " << level << ", tone " << tone;
    } else {
      // Atkinson drops a quarter of every error, by design, but no longer all.
      EXPECT_LT(off, 0.25) << "mean level " << level << ", tone " << tone;
    }
  }
}

}  // namespace
}  // namespace pixtrate

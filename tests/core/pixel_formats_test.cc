// SPDX-License-Identifier: MIT
// The pixel formats beyond one bit (grey levels, RGB565, three-colour
// e-paper planes): each format's rule, dithered or not, inverted or not, in
// each layout that holds it, against values and bytes worked out here
// independently from the rules as they are stated. Run: ctest -R Format
#include "core/convert/pixel_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/convert/value_decider.h"

namespace pixtrate {
namespace {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 255;
};
struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
};

// ---- The rules, written out plainly -------------------------------------

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int Over(int c, int a, Background background) {
  if (background == Background::kNone) return c;
  const int k = background == Background::kWhite ? 255 : 0;
  return (c * a + k * (255 - a) + 127) / 255;
}

constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

struct Share {
  int dx, dy, weight;
};
const std::vector<Share> kFloyd = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
const std::vector<Share> kAtkinsonShares = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1},
                                            {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};

// The value of every pixel in reading order by the rules of the format:
// mono 1 = dark; grey q (0 black); rgb565 the word; planes 0 white, 1
// black, 2 ink. Errors live in one array per channel over the whole
// picture; shares outside it are dropped. grey8 and rgb565 diffuse errors
// in sixteenths of a unit (u = 16), the others in whole units.
std::vector<unsigned> ReferenceValues(const Picture& picture,
                                      const OutputOptions& options) {
  const FormatRow& format = FormatOf(options.format);
  const int w = picture.width, h = picture.height;
  const bool diffuse = options.dither == Dither::kFloydSteinberg ||
                       options.dither == Dither::kAtkinson;
  const std::vector<Share>& shares =
      options.dither == Dither::kFloydSteinberg ? kFloyd : kAtkinsonShares;
  const int divisor = options.dither == Dither::kFloydSteinberg ? 16 : 8;
  const int64_t u =
      format.kind == FormatKind::kRgb565 || format.levels == 256 ? 16 : 1;
  std::vector<std::vector<int64_t>> error(3, std::vector<int64_t>(w * h, 0));
  std::vector<unsigned> values;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int i = x + w * y;
      const Pixel& p = picture.pixels[i];
      const int64_t c[3] = {Over(p.r, p.a, options.background),
                            Over(p.g, p.a, options.background),
                            Over(p.b, p.a, options.background)};
      const int m_bayer = kBayer[y % 8][x % 8];
      int64_t d[3] = {0, 0, 0};
      unsigned value = 0;
      switch (format.kind) {
        case FormatKind::kMono: {
          const int64_t s = c[0] + c[1] + c[2];
          const int64_t v = s + error[0][i];
          const int64_t n3 = 3 * options.threshold;
          bool light;
          if (diffuse) {
            light = v > n3;
            d[0] = light ? v - 765 : v;
          } else if (options.dither == Dither::kBayer) {
            light = 64 * s > n3 * (2 * m_bayer + 1);
          } else {
            light = s > n3;
          }
          value = light ? 0 : 1;
          if (options.invert) value ^= 1;
          break;
        }
        case FormatKind::kGrey: {
          const int levels = format.levels, k = 765 / (levels - 1);
          const int64_t s = c[0] + c[1] + c[2];
          int64_t q;
          if (diffuse) {
            const int64_t v = u * s + error[0][i];
            q = std::clamp<int64_t>(FloorDiv(2 * v + u * k, 2 * u * k), 0,
                                    levels - 1);
            d[0] = v - u * k * q;
          } else if (options.dither == Dither::kBayer) {
            q = FloorDiv(128 * s + k * (2 * m_bayer + 1), 128 * k);
          } else {
            q = FloorDiv(2 * s + k, 2 * k);
          }
          value = static_cast<unsigned>(options.invert ? levels - 1 - q : q);
          break;
        }
        case FormatKind::kRgb565: {
          const int m[3] = {31, 63, 31};
          int64_t q[3];
          for (int ch = 0; ch < 3; ++ch) {
            if (diffuse) {
              const int64_t v = u * c[ch] + error[ch][i];
              q[ch] = std::clamp<int64_t>(
                  FloorDiv(2 * m[ch] * v + u * 255, u * 510), 0, m[ch]);
              d[ch] = v - u * FloorDiv(510 * q[ch] + m[ch], 2 * m[ch]);
            } else if (options.dither == Dither::kBayer) {
              q[ch] = FloorDiv(128 * m[ch] * c[ch] + 255 * (2 * m_bayer + 1),
                               128 * 255);
            } else {
              q[ch] = FloorDiv(2 * m[ch] * c[ch] + 255, 510);
            }
          }
          value = static_cast<unsigned>(q[0] * 2048 + q[1] * 32 + q[2]);
          if (options.invert) value = 0xFFFF - value;
          break;
        }
        case FormatKind::kPlanes: {
          int64_t v[3];
          for (int ch = 0; ch < 3; ++ch) v[ch] = c[ch] + error[ch][i];
          const int64_t palette[3][3] = {
              {255, 255, 255},
              {0, 0, 0},
              {RedOf(format.ink), GreenOf(format.ink), BlueOf(format.ink)}};
          // Squared distances; the first of equals wins: white, then black.
          int64_t best = -1;
          for (unsigned k = 0; k < 3; ++k) {
            int64_t distance = 0;
            for (int ch = 0; ch < 3; ++ch) {
              distance += (v[ch] - palette[k][ch]) * (v[ch] - palette[k][ch]);
            }
            if (best < 0 || distance < best) {
              best = distance;
              value = k;
            }
          }
          for (int ch = 0; ch < 3; ++ch) d[ch] = v[ch] - palette[value][ch];
          break;
        }
      }
      values.push_back(value);
      if (!diffuse) continue;
      for (const Share& share : shares) {
        const int nx = x + share.dx, ny = y + share.dy;
        if (nx < 0 || nx >= w || ny >= h) continue;
        for (int ch = 0; ch < 3; ++ch) {
          error[ch][nx + w * ny] += d[ch] * share.weight / divisor;
        }
      }
    }
  }
  return values;
}

// The bytes of one array in `layout` for the given values of `bits` bits,
// set bit by bit from the layout's description.
std::vector<uint8_t> ReferenceBytes(BitLayout layout, int w, int h, int bits,
                                    const std::vector<unsigned>& values) {
  std::vector<uint8_t> bytes;
  const auto set_bits = [&](size_t bit_index, unsigned value, int count) {
    // Bit `bit_index` of the byte stream is bit (bit_index % 8) of byte
    // bit_index / 8; `value`'s bit j goes to bit_index + j.
    for (int j = 0; j < count; ++j) {
      if ((value >> j) & 1) {
        bytes[(bit_index + j) / 8] |=
            static_cast<uint8_t>(1 << ((bit_index + j) % 8));
      }
    }
  };
  switch (layout) {
    case BitLayout::kPixtrate:
      bytes = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
               static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
      bytes.resize(4 + (w * h + 7) / 8);
      for (int p = 0; p < w * h; ++p) set_bits(32 + p, values[p], 1);
      break;
    case BitLayout::kXbm:
    case BitLayout::kMsbRows: {
      const int row_bytes = (w * bits + 7) / 8;
      bytes.resize(static_cast<size_t>(row_bytes * h));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const unsigned v = values[x + w * y];
          const size_t row = static_cast<size_t>(y * row_bytes);
          if (bits == 16) {
            const bool high_first = layout == BitLayout::kMsbRows;
            bytes[row + 2 * x] = static_cast<uint8_t>(high_first ? v >> 8 : v);
            bytes[row + 2 * x + 1] =
                static_cast<uint8_t>(high_first ? v : v >> 8);
            continue;
          }
          // Within its byte, pixel x takes the bits from place on.
          const int per_byte = 8 / bits, i = x % per_byte;
          const int place =
              layout == BitLayout::kXbm ? i * bits : 8 - (i + 1) * bits;
          set_bits((row + static_cast<size_t>(x / per_byte)) * 8 +
                       static_cast<size_t>(place),
                   v, bits);
        }
      }
      break;
    }
    case BitLayout::kPages:
    case BitLayout::kSprite: {
      const size_t header = layout == BitLayout::kSprite ? 2 : 0;
      if (header) bytes = {static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
      bytes.resize(header + static_cast<size_t>(w * ((h + 7) / 8)));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          set_bits((header + static_cast<size_t>((y / 8) * w + x)) * 8 + y % 8,
                   values[x + w * y], 1);
        }
      }
      break;
    }
    case BitLayout::kWords:
      for (unsigned v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
      }
      break;
    case BitLayout::kCount:
      ADD_FAILURE();
      break;
  }
  return bytes;
}

// The arrays the rules ask for: one, or one per ink (1 = ink).
std::vector<std::vector<uint8_t>> ReferenceArrays(
    const Picture& picture, const OutputOptions& options) {
  const FormatRow& format = FormatOf(options.format);
  const std::vector<unsigned> values = ReferenceValues(picture, options);
  if (format.kind != FormatKind::kPlanes) {
    return {ReferenceBytes(options.layout, picture.width, picture.height,
                           format.bits, values)};
  }
  std::vector<std::vector<uint8_t>> arrays;
  for (unsigned ink : {1u, 2u}) {
    std::vector<unsigned> plane;
    for (unsigned v : values) plane.push_back(v == ink ? 1 : 0);
    arrays.push_back(ReferenceBytes(options.layout, picture.width,
                                    picture.height, 1, plane));
  }
  return arrays;
}

// ---- The converter -------------------------------------------------------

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

PictureArrays Convert(ImageTable& table, const Picture& picture,
                      const OutputOptions& options) {
  Put(table, picture);
  const PixelAccess access = table.OpenPixelAccess(0);
  return DecidePicture(access, access, options);
}

Picture Random(int w, int h, std::mt19937& random, bool alpha) {
  Picture picture{w, h, {}};
  for (int i = 0; i < w * h; ++i) {
    const int pick = static_cast<int>(random() % 5);
    // Runs of extremes push errors to their bounds and beyond the range.
    picture.pixels.push_back(
        pick == 0   ? Pixel{0, 0, 0}
        : pick == 1 ? Pixel{255, 255, 255}
        : pick == 2 ? Pixel{0, 255, 0}
                    : Pixel{static_cast<int>(random() % 256),
                            static_cast<int>(random() % 256),
                            static_cast<int>(random() % 256),
                            alpha ? static_cast<int>(random() % 256) : 255});
  }
  return picture;
}

Picture Gradient(int w, int h) {
  Picture picture{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int t = (x * 255) / std::max(1, w - 1);
      picture.pixels.push_back(Pixel{t, (t + 85 * y) % 256, 255 - t});
    }
  }
  return picture;
}

const Dither kDithers[] = {Dither::kNone, Dither::kFloydSteinberg,
                           Dither::kAtkinson, Dither::kBayer};

// Every format, every dithering it takes, inverted or not, over every
// background, in each layout it allows, on 13 x 10 pictures (random, with
// and without alpha, and a gradient): the arrays are the reference's.
TEST(FormatRuleTest, EveryFormatDitherAndLayoutMatchesTheRules) {
  std::mt19937 random(18);
  const Picture pictures[] = {Random(13, 10, random, false),
                              Random(13, 10, random, true), Gradient(13, 10),
                              Random(1, 1, random, false),
                              Random(7, 3, random, false)};
  int checked = 0;
  for (const FormatRow& format : FormatTable()) {
    for (Dither dither : kDithers) {
      for (bool invert : {false, true}) {
        for (Background background :
             {Background::kNone, Background::kWhite, Background::kBlack}) {
          for (BitLayout layout : format.Layouts()) {
            OutputOptions options;
            options.format = format.value;
            options.dither = dither;
            options.invert = invert;
            options.background = background;
            options.layout = layout;
            if (!OptionsProblem(options).empty()) continue;
            for (const Picture& picture : pictures) {
              ImageTable table;
              const PictureArrays arrays = Convert(table, picture, options);
              ASSERT_EQ(arrays.arrays, ReferenceArrays(picture, options))
                  << format.name << " " << NameOf(dither)
                  << (invert ? " inverted" : "") << " over "
                  << NameOf(background) << " in " << NameOf(layout) << " "
                  << picture.width << "x" << picture.height;
              // Without a target (the CLI's road): the same arrays, and the
              // picture as it was.
              ImageTable kept, fresh;
              Put(kept, picture);
              Put(fresh, picture);
              ASSERT_EQ(
                  DecidePicture(kept.OpenPixelAccess(0), PixelAccess(), options)
                      .arrays,
                  arrays.arrays)
                  << format.name << " " << NameOf(dither) << " unpainted";
              const NativeImage a = kept.NativeImageHandle(0);
              const NativeImage b = fresh.NativeImageHandle(0);
              ASSERT_TRUE(std::equal(a.pixels, a.pixels + a.layout.ByteSize(),
                                     b.pixels))
                  << format.name << " " << NameOf(dither)
                  << ": a conversion without a target changed the picture";
              ++checked;
            }
          }
        }
      }
    }
  }
  // Every pair that the tables allow was met.
  EXPECT_GT(checked, 500);
}

// The steps of each rule, worked by hand, and the ties of the inks.
TEST(FormatRuleTest, EdgesWorkedByHand) {
  struct Case {
    const char* name;
    PixelFormat format;
    Pixel pixel;
    unsigned value;
  };
  const Case cases[] = {
      // grey2, k = 255: q = (2s + 255) div 510 steps at s = 128, 383, 638.
      {"grey2 s=127", PixelFormat::kGrey2, {43, 42, 42}, 0},
      {"grey2 s=128", PixelFormat::kGrey2, {43, 43, 42}, 1},
      {"grey2 s=382", PixelFormat::kGrey2, {128, 127, 127}, 1},
      {"grey2 s=383", PixelFormat::kGrey2, {128, 128, 127}, 2},
      {"grey2 white", PixelFormat::kGrey2, {255, 255, 255}, 3},
      // grey4, k = 51: steps at s = 26, 77, ...
      {"grey4 s=25", PixelFormat::kGrey4, {9, 8, 8}, 0},
      {"grey4 s=26", PixelFormat::kGrey4, {9, 9, 8}, 1},
      {"grey4 s=76", PixelFormat::kGrey4, {26, 25, 25}, 1},
      {"grey4 s=77", PixelFormat::kGrey4, {26, 26, 25}, 2},
      {"grey4 white", PixelFormat::kGrey4, {255, 255, 255}, 15},
      // grey8, k = 3: q = (2s + 3) div 6, steps at s = 2, 5, ...
      {"grey8 s=1", PixelFormat::kGrey8, {1, 0, 0}, 0},
      {"grey8 s=2", PixelFormat::kGrey8, {1, 1, 0}, 1},
      {"grey8 s=764", PixelFormat::kGrey8, {255, 255, 254}, 255},
      {"grey8 s=763", PixelFormat::kGrey8, {255, 254, 254}, 254},
      // rgb565: red and blue step at c = 5 ((62c + 255) div 510), green at
      // c = 3 ((126c + 255) div 510).
      {"rgb565 red 4", PixelFormat::kRgb565, {4, 0, 0}, 0},
      {"rgb565 red 5", PixelFormat::kRgb565, {5, 0, 0}, 1 << 11},
      {"rgb565 green 2", PixelFormat::kRgb565, {0, 2, 0}, 0},
      {"rgb565 green 3", PixelFormat::kRgb565, {0, 3, 0}, 1 << 5},
      {"rgb565 blue 5", PixelFormat::kRgb565, {0, 0, 5}, 1},
      {"rgb565 white", PixelFormat::kRgb565, {255, 255, 255}, 0xFFFF},
      // Planes: nearest by squared distance.
      {"black-red: (128,0,0) is nearer red",
       PixelFormat::kBlackRed,
       {128, 0, 0},
       2},
      {"black-red: (127,0,0) is nearer black",
       PixelFormat::kBlackRed,
       {127, 0, 0},
       1},
      // |p - white|^2 = |p - red|^2 when g + b = 255: white wins the tie.
      {"black-red: (255,128,127) ties white and red",
       PixelFormat::kBlackRed,
       {255, 128, 127},
       0},
      // |p - black|^2 = |p - yellow|^2 when r + g = 255: black wins.
      {"black-yellow: (128,127,0) ties black and yellow",
       PixelFormat::kBlackYellow,
       {128, 127, 0},
       1},
      {"black-yellow: (128,128,0) is nearer yellow",
       PixelFormat::kBlackYellow,
       {128, 128, 0},
       2},
      {"black-yellow: pure red ties black and yellow",
       PixelFormat::kBlackYellow,
       {255, 0, 0},
       1},
  };
  for (const Case& c : cases) {
    OutputOptions options;
    options.format = c.format;
    options.layout = FormatOf(c.format).DefaultLayout();
    const Picture one{1, 1, {c.pixel}};
    EXPECT_EQ(ReferenceValues(one, options), std::vector<unsigned>{c.value})
        << c.name << " (the test's own rule)";
    ImageTable table;
    EXPECT_EQ(Convert(table, one, options).arrays,
              ReferenceArrays(one, options))
        << c.name;
  }
}

// Inverting gives the exact negative of what is decided, pixel for pixel,
// dithered or not; the planes formats refuse it.
TEST(FormatRuleTest, InvertIsTheExactNegative) {
  std::mt19937 random(7);
  const Picture picture = Random(31, 9, random, true);
  for (const FormatRow& format : FormatTable()) {
    for (Dither dither : kDithers) {
      OutputOptions options;
      options.format = format.value;
      options.layout = format.DefaultLayout();
      options.dither = dither;
      if (!OptionsProblem(options).empty()) continue;
      ImageTable plain_table, inverted_table;
      const PictureArrays plain = Convert(plain_table, picture, options);
      options.invert = true;
      if (!format.takes_invert) {
        EXPECT_NE(OptionsProblem(options), "") << format.name;
        continue;
      }
      const PictureArrays inverted = Convert(inverted_table, picture, options);
      const LayoutRow& layout = LayoutOf(options.layout);
      const unsigned all =
          format.kind == FormatKind::kRgb565 ? 0xFFFF : (1u << format.bits) - 1;
      std::vector<uint16_t> a(picture.width + kValueRowSlack),
          b(picture.width + kValueRowSlack);
      const size_t header = static_cast<size_t>(layout.size_bytes);
      for (int y = 0; y < picture.height; ++y) {
        layout.Unarrange(plain.arrays[0].data() + header, y, picture.width,
                         picture.height, format.bits, a.data());
        layout.Unarrange(inverted.arrays[0].data() + header, y, picture.width,
                         picture.height, format.bits, b.data());
        for (int x = 0; x < picture.width; ++x) {
          ASSERT_EQ(b[x], all - a[x]) << format.name << " " << NameOf(dither)
                                      << " at " << x << "," << y;
        }
      }
    }
  }

  // Greys 0, 126, 127, 128, 129, 130, 255, 128 in msb-rows: dark up to
  // 128 (s = 384), so 0xF1; inverted 0x0E. (Inverting the tone instead
  // would leave 127 and 128 dark both ways.)
  Picture row{8, 1, {}};
  for (int g : {0, 126, 127, 128, 129, 130, 255, 128}) {
    row.pixels.push_back(Pixel{g, g, g});
  }
  OutputOptions options;
  options.layout = BitLayout::kMsbRows;
  ImageTable table;
  EXPECT_EQ(Convert(table, row, options).arrays[0], std::vector<uint8_t>{0xF1});
  options.invert = true;
  EXPECT_EQ(Convert(table, row, options).arrays[0], std::vector<uint8_t>{0x0E});
}

// The repainted picture shows what the display shows for each value: grey
// q * 255 / (L - 1), each RGB565 channel widened, white, black or the ink;
// alpha bytes stay.
TEST(FormatRuleTest, RepaintShowsWhatTheDisplayShows) {
  std::mt19937 random(11);
  const Picture picture = Random(17, 6, random, true);
  for (const FormatRow& format : FormatTable()) {
    OutputOptions options;
    options.format = format.value;
    options.layout = format.DefaultLayout();
    options.dither = Dither::kFloydSteinberg;
    const std::vector<unsigned> values = ReferenceValues(picture, options);
    ImageTable table;
    Convert(table, picture, options);
    const PixelAccess access = table.OpenPixelAccess(0);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const unsigned v = values[x + picture.width * y];
        int r = -1, g = -1, b = -1;
        switch (format.kind) {
          case FormatKind::kMono:
            r = g = b = v ? 0 : 255;
            break;
          case FormatKind::kGrey:
            r = g = b = static_cast<int>(v) * 255 / (format.levels - 1);
            break;
          case FormatKind::kRgb565:
            r = static_cast<int>((510 * (v >> 11) + 31) / 62);
            g = static_cast<int>((510 * ((v >> 5) & 63) + 63) / 126);
            b = static_cast<int>((510 * (v & 31) + 31) / 62);
            break;
          case FormatKind::kPlanes:
            r = v == 1 ? 0 : 255;
            g = v == 0 || (v == 2 && GreenOf(format.ink) == 255) ? 255 : 0;
            b = v == 0 ? 255 : 0;
            break;
        }
        const uint8_t* p = access.PixelAddress(x, y);
        EXPECT_EQ(std::vector<int>({p[2], p[1], p[0], p[3]}),
                  std::vector<int>(
                      {r, g, b, picture.pixels[x + picture.width * y].a}))
            << format.name << " at " << x << "," << y;
      }
    }
  }
}

// Errors of colours that the inks cannot make keep growing; on a large
// green picture the planes' rule still holds exactly.
TEST(FormatRuleTest, PlanesDiffuseExactlyWhereTheInksCannotFollow) {
  Picture green{160, 120, std::vector<Pixel>(160 * 120, Pixel{0, 255, 0})};
  for (Dither dither : {Dither::kFloydSteinberg, Dither::kAtkinson}) {
    OutputOptions options;
    options.format = PixelFormat::kBlackRed;
    options.dither = dither;
    ImageTable table;
    EXPECT_EQ(Convert(table, green, options).arrays,
              ReferenceArrays(green, options))
        << NameOf(dither);
  }
}

// Each format refuses the layouts it does not list and the options it
// does not take, naming both options.
TEST(FormatRuleTest, UnsuitablePairsAreRefusedByName) {
  int refused = 0;
  for (const FormatRow& format : FormatTable()) {
    for (const LayoutRow& layout : LayoutTable()) {
      OutputOptions options;
      options.format = format.value;
      options.layout = layout.value;
      const std::string problem = OptionsProblem(options);
      const bool fits =
          format.Allows(layout.value) && layout.Takes(format.bits);
      EXPECT_EQ(problem.empty(), fits) << format.name << " " << layout.name;
      if (!problem.empty()) {
        ++refused;
        EXPECT_NE(problem.find("--layout " + std::string(layout.name)),
                  std::string::npos)
            << problem;
        EXPECT_NE(problem.find("--format " + std::string(format.name)),
                  std::string::npos)
            << problem;
      }
    }
    OutputOptions options;
    options.format = format.value;
    options.layout = format.DefaultLayout();
    options.dither = Dither::kBayer;
    EXPECT_EQ(OptionsProblem(options).empty(), format.Takes(Dither::kBayer))
        << format.name;
    options.dither = Dither::kNone;
    options.invert = true;
    EXPECT_EQ(OptionsProblem(options).empty(), format.takes_invert)
        << format.name;
  }
  EXPECT_GT(refused, 10);
  // Nothing is converted, nothing repainted.
  ImageTable table;
  ASSERT_TRUE(table.CreateBlankImage(0, 4, 4));
  table.Find(0)->pixels[0] = 9;
  OutputOptions options;
  options.format = PixelFormat::kGrey4;
  options.layout = BitLayout::kPages;
  EXPECT_EQ(GenerateImageCode(table, 0, options), "");
  EXPECT_EQ(table.Find(0)->pixels[0], 9);
}

// The text of the 16-bit words and of the two planes.
// The rule test above and its reference know the dithering table's
// methods: a new row fails here until the reference decides it too.
TEST(FormatRuleTest, TheReferenceKnowsEveryDitheringMethod) {
  ASSERT_EQ(DitherTable().size(), std::size(kDithers));
  for (size_t i = 0; i < std::size(kDithers); ++i) {
    EXPECT_EQ(DitherTable()[i].value, kDithers[i]) << DitherTable()[i].name;
  }
}

// A method a format does not take is refused by name with the format's
// reason, and choosing the format sets it back to none; every other one
// passes.
TEST(FormatRuleTest, MethodsAFormatDoesNotTakeAreRefusedWithItsReason) {
  int refused = 0;
  for (const FormatRow& format : FormatTable()) {
    for (const DitherRow& dither : DitherTable()) {
      SCOPED_TRACE(std::string(format.name) + " " + std::string(dither.name));
      OutputOptions options;
      options.dither = dither.value;
      ChooseFormat(options, format.value);
      EXPECT_EQ(options.dither,
                format.Takes(dither.value) ? dither.value : Dither::kNone);
      options.dither = dither.value;
      const std::string problem = OptionsProblem(options);
      EXPECT_EQ(problem.empty(), format.Takes(dither.value)) << problem;
      if (problem.empty()) continue;
      ++refused;
      EXPECT_EQ(problem, "--dither " + std::string(dither.name) +
                             " does not suit --format " +
                             std::string(format.name) + ": " +
                             std::string(format.dither_refusal));
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(FormatTextTest, WordsAndPlanes) {
  ImageTable table;
  const Picture two{2, 1, {Pixel{255, 0, 0}, Pixel{0, 0, 255}}};
  Put(table, two);
  OutputOptions options;
  options.format = PixelFormat::kRgb565;
  options.layout = BitLayout::kWords;
  options.name = "tile";
  EXPECT_EQ(GenerateImageCode(table, 0, options),
            "#define tile_width 2\r\n#define tile_height 1\r\n"
            "static const uint16_t PROGMEM tile[] = {\r\n"
            " 0xF800, 0x001F\r\n};\r\n");
  options.layout = BitLayout::kMsbRows;
  options.storage = Storage::kConst;
  Put(table, two);
  EXPECT_EQ(GenerateImageCode(table, 0, options),
            "#define tile_width 2\r\n#define tile_height 1\r\n"
            "static const uint8_t tile[] = {\r\n"
            " 0xF8, 0x00, 0x00, 0x1F\r\n};\r\n");

  const Picture three{3, 1, {Pixel{0, 0, 0}, Pixel{255, 0, 0}, Pixel{}}};
  Put(table, three);
  options = OutputOptions();
  options.format = PixelFormat::kBlackRed;
  options.name = "sign";
  EXPECT_EQ(GenerateImageCode(table, 0, options),
            "#define sign_width 3\r\n#define sign_height 1\r\n"
            "static const uint8_t PROGMEM sign_black[] = {\r\n"
            " 0x03, 0x00, 0x01, 0x00,\r\n 0x05\r\n};\r\n"
            "\r\n"
            "static const uint8_t PROGMEM sign_red[] = {\r\n"
            " 0x03, 0x00, 0x01, 0x00,\r\n 0x02\r\n};\r\n");
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/value_decider.h"

#include <algorithm>
#include <cstring>

#include "core/pixel_channels.h"

namespace pixtrate {
namespace {

constexpr int kWhiteTone = 765;  // 3 * 255
constexpr int kMargin = 2;       // error cells beside the picture
constexpr int kMatrixValues = 64;
constexpr ptrdiff_t kEntryBytes = sizeof(ValueDecider::Entry);

constexpr BayerMatrix MakeBayer8() {
  BayerMatrix m{};  // M1 = [0]
  for (int n = 1; n < 8; n *= 2) {
    BayerMatrix next{};
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const int v = 4 * m[y][x];
        next[y][x] = static_cast<uint8_t>(v);
        next[y][x + n] = static_cast<uint8_t>(v + 2);
        next[y + n][x] = static_cast<uint8_t>(v + 3);
        next[y + n][x + n] = static_cast<uint8_t>(v + 1);
      }
    }
    m = next;
  }
  return m;
}
constexpr BayerMatrix kBayer8 = MakeBayer8();

// Floor division, as the rules are written; C's division truncates.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

template <bool kBlend>
inline int RawTone(const uint8_t* p, int k) {
  return BlendedChannel<kBlend>(p, 0, k) + BlendedChannel<kBlend>(p, 1, k) +
         BlendedChannel<kBlend>(p, 2, k);
}

// Writes one pixel in `color` (stored order: blue in bits 0-7), keeping the
// alpha of the source pixel.
template <int kBytesPerPixel>
inline void Paint(const uint8_t* source, uint8_t* target, uint32_t color) {
  if constexpr (kBytesPerPixel == 4) {
    const uint32_t word = color | (uint32_t{source[3]} << 24);
    std::memcpy(target, &word, 4);
  } else {
    target[0] = static_cast<uint8_t>(color);
    target[1] = static_cast<uint8_t>(color >> 8);
    target[2] = static_cast<uint8_t>(color >> 16);
  }
}

// Paints a row whose values are all decided, pixel x in colour_of(x). A
// 24-bit pixel is written as four bytes, the fourth then written over by
// the next pixel, which is why the row must have been read whole first;
// the last pixel is written as three.
template <int kBytesPerPixel, typename ColourOf>
inline void PaintDecidedRow(const uint8_t* source, uint8_t* target, int width,
                            ColourOf colour_of) {
  int x = 0;
  if constexpr (kBytesPerPixel == 3) {
    for (; x < width - 1; ++x) {
      const uint32_t colour = colour_of(x);
      std::memcpy(target + 3 * x, &colour, 4);
    }
  }
  for (; x < width; ++x) {
    Paint<kBytesPerPixel>(source + x * kBytesPerPixel,
                          target + x * kBytesPerPixel, colour_of(x));
  }
}

// A ColorValue (red in bits 0-7) in stored order (blue in bits 0-7).
uint32_t Stored(ColorValue c) {
  return static_cast<uint32_t>(BlueOf(c)) |
         static_cast<uint32_t>(GreenOf(c)) << 8 |
         static_cast<uint32_t>(RedOf(c)) << 16;
}

// The largest error a value of `decide` can leave when every tone lies in
// 0..top and errors are spread by shares that add up to at most the whole:
// the smallest E for which values in -E .. top + E leave errors within E.
template <typename ErrorOf>
int LargestError(int top, ErrorOf error_of) {
  int bound = 0;
  for (;;) {
    int next = 0;
    for (int v = -bound; v <= top + bound; ++v) {
      next = std::max(next, std::abs(error_of(v)));
    }
    if (next <= bound) return bound;
    bound = next;
  }
}

// Grey level q of a value v on a scale of `levels` with step k.
int GreyLevel(int64_t v, int k, int levels) {
  return static_cast<int>(
      std::clamp<int64_t>(FloorDiv(2 * v + k, 2 * k), 0, levels - 1));
}

// An RGB565 channel of m + 1 levels: the level of v, and its width again.
int ChannelLevel(int64_t v, int m) {
  return static_cast<int>(
      std::clamp<int64_t>(FloorDiv(2 * m * v + 255, 510), 0, m));
}
int Widen(int q, int m) { return (510 * q + m) / (2 * m); }

}  // namespace

// A value decided and the shares of its error d: Floyd-Steinberg's
// sixteenths, or Atkinson's eighth in each.
ValueDecider::Entry ValueDecider::MakeEntry(int value, int d, Dither dither) {
  Entry entry;
  entry.value = static_cast<uint16_t>(value);
  if (dither == Dither::kFloydSteinberg) {
    entry.right = static_cast<int16_t>(d * 7 / 16);
    entry.below_left = static_cast<int16_t>(d * 3 / 16);
    entry.below = static_cast<int16_t>(d * 5 / 16);
    entry.below_right = static_cast<int16_t>(d * 1 / 16);
  } else {
    const auto eighth = static_cast<int16_t>(d / 8);
    entry.right = entry.below_left = entry.below = entry.below_right = eighth;
  }
  entry.right_step = entry.right * static_cast<int32_t>(kEntryBytes);
  return entry;
}

const BayerMatrix& Bayer8() { return kBayer8; }

int ToneOf(int red, int green, int blue, int alpha, Background background) {
  if (background == Background::kNone) return red + green + blue;
  const int k = background == Background::kWhite ? 255 : 0;
  return OverBackground(red, alpha, k) + OverBackground(green, alpha, k) +
         OverBackground(blue, alpha, k);
}

ValueDecider::ValueDecider(const OutputOptions& options, int width,
                           int bytes_per_pixel)
    : format_(FormatOf(options.format)),
      dither_(options.dither),
      width_(width),
      bytes_per_pixel_(bytes_per_pixel),
      // Without alpha every pixel is opaque and a background changes
      // nothing: (c*255 + 127) / 255 = c.
      blend_(options.background != Background::kNone && bytes_per_pixel == 4),
      background_(options.background == Background::kWhite ? 255 : 0) {
  const bool invert = options.invert && format_.takes_invert;
  const bool diffuse =
      dither_ == Dither::kFloydSteinberg || dither_ == Dither::kAtkinson;
  const size_t cells = static_cast<size_t>(width) + 2 * kMargin;

  // Only the tables of the chosen dithering are made: the Bayer tables
  // alone are tens of kilobytes, which a one-picture conversion would write
  // for nothing.
  const bool bayer = dither_ == Dither::kBayer;
  if (format_.kind == FormatKind::kRgb565) {
    flip_ = invert ? 0xFFFF : 0;
    for (int t = 0; t < 2; ++t) {
      const int m = t == 0 ? 31 : 63;
      for (int c = 0; c < 256; ++c) {
        channel_plain_[t][c] = static_cast<uint8_t>((2 * m * c + 255) / 510);
      }
      if (bayer) {
        channel_bayer_[t].resize(kMatrixValues * 256);
        for (int M = 0; M < kMatrixValues; ++M) {
          for (int c = 0; c < 256; ++c) {
            channel_bayer_[t][M * 256 + c] = static_cast<uint8_t>(
                (128 * m * c + 255 * (2 * M + 1)) / (128 * 255));
          }
        }
      }
      if (diffuse) {
        // As for one tone: the level and the shares of every value a
        // channel can reach, its error bounded by the rounding.
        const auto error_of = [m](int v) {
          return v - Widen(ChannelLevel(v, m), m);
        };
        const int e = LargestError(255, error_of);
        channel_errors_[t] = e;
        channel_tables_[t].resize(static_cast<size_t>(256 + 2 * e));
        for (int v = -e; v <= 255 + e; ++v) {
          channel_tables_[t][static_cast<size_t>(v + e)] =
              MakeEntry(ChannelLevel(v, m), error_of(v), dither_);
        }
      }
    }
    for (int q = 0; q < 32; ++q)
      widen5_[q] = static_cast<uint8_t>(Widen(q, 31));
    for (int q = 0; q < 64; ++q)
      widen6_[q] = static_cast<uint8_t>(Widen(q, 63));
    if (diffuse) {
      for (std::vector<int>& row : errors_) row.assign(3 * cells, 0);
    }
    return;
  }

  // The formats of at most 8 bits: what is written for each value decided,
  // and how it is painted.
  const int count = format_.kind == FormatKind::kGrey     ? format_.levels
                    : format_.kind == FormatKind::kPlanes ? 3
                                                          : 2;
  for (int v = 0; v < count; ++v) {
    const int w = !invert                             ? v
                  : format_.kind == FormatKind::kMono ? v ^ 1
                                                      : count - 1 - v;
    written_.push_back(static_cast<uint16_t>(w));
  }
  for (int w = 0; w < count; ++w) {
    paint_.push_back(Stored(DisplayColor(format_, static_cast<unsigned>(w))));
  }
  if (format_.kind == FormatKind::kPlanes) {
    if (diffuse) {
      inks_.emplace(format_.ink, dither_ == Dither::kFloydSteinberg, width);
    }
    return;
  }

  // One tone per pixel: mono decides dark (1) or light (0) against 3N,
  // grey rounds to the nearest of its levels.
  const bool mono = format_.kind == FormatKind::kMono;
  const int light_above = 3 * options.threshold;
  const int levels = format_.levels;
  const int k = mono ? 0 : kWhiteTone / (levels - 1);
  plain_.resize(kWhiteTone + 1);
  if (bayer) bayer_.resize(kMatrixValues * (kWhiteTone + 1));
  for (int s = 0; s <= kWhiteTone; ++s) {
    const int value = mono ? s <= light_above : (2 * s + k) / (2 * k);
    plain_[s] = written_[static_cast<size_t>(value)];
    for (int M = 0; bayer && M < kMatrixValues; ++M) {
      // Mono: light when 64 * s > 3N * (2M + 1), so that the matrix spreads
      // 64 thresholds evenly around 3N.
      const int by_matrix = mono ? 64 * s <= light_above * (2 * M + 1)
                                 : (128 * s + k * (2 * M + 1)) / (128 * k);
      bayer_[static_cast<size_t>(M * (kWhiteTone + 1) + s)] =
          written_[static_cast<size_t>(by_matrix)];
    }
  }
  if (!diffuse) return;

  // A pixel's own error is its value less the tone of the level decided
  // (mono: 765 when light, 0 when dark), and it receives at most that
  // much again in shares (16/16 for Floyd-Steinberg, 6/8 for Atkinson).
  const auto decide = [&](int v) {
    return mono ? (v > light_above ? 0 : 1) : GreyLevel(v, k, levels);
  };
  const auto error_of = [&](int v) {
    return mono ? (v > light_above ? v - kWhiteTone : v) : v - decide(v) * k;
  };
  max_error_ = LargestError(kWhiteTone, error_of);
  table_.resize(static_cast<size_t>(kWhiteTone + 1 + 2 * max_error_));
  for (int v = -max_error_; v <= kWhiteTone + max_error_; ++v) {
    table_[static_cast<size_t>(v + max_error_)] =
        MakeEntry(decide(v), error_of(v), dither_);
  }
  for (std::vector<int>& row : errors_) row.assign(cells, 0);
}

void ValueDecider::DecideRow(const uint8_t* source, uint8_t* target,
                             uint16_t* values) {
  const auto run = [&]<int kBytesPerPixel, bool kBlend>() {
    switch (format_.kind) {
      case FormatKind::kMono:
      case FormatKind::kGrey:
        if (target != nullptr) {
          DecideToneRow<kBytesPerPixel, kBlend, true>(source, target, values);
        } else {
          DecideToneRow<kBytesPerPixel, kBlend, false>(source, target, values);
        }
        return;
      case FormatKind::kRgb565:
        DecideRgbRow<kBytesPerPixel, kBlend>(source, target, values);
        return;
      case FormatKind::kPlanes:
        DecidePlanesRow<kBytesPerPixel, kBlend>(source, target, values);
        return;
    }
  };
  if (bytes_per_pixel_ == 3) {
    run.template operator()<3, false>();
  } else if (blend_) {
    run.template operator()<4, true>();
  } else {
    run.template operator()<4, false>();
  }
  ++y_;
}

// Each path reads a pixel, decides it and paints it in one loop: the reads
// and writes run alongside the decisions instead of in passes of their own.
// Decisions are table look-ups, not branches: dithered decisions follow no
// pattern a branch predictor could learn. Painting is a loop of its own when
// nothing is painted: it costs as much as the decision.
template <int kBytesPerPixel, bool kBlend, bool kPaint>
void ValueDecider::DecideToneRow(const uint8_t* source, uint8_t* target,
                                 uint16_t* values) {
  const int width = width_;  // `values` may alias any member
  const int k = background_;
  const uint16_t* const written = written_.data();
  const uint32_t* const paint = paint_.data();

  switch (dither_) {
    case Dither::kNone: {
      // The default: tone, decision and inversion in one table look-up.
      const uint16_t* const plain = plain_.data();
      for (int x = 0; x < width; ++x) {
        const uint16_t w = plain[RawTone<kBlend>(source, k)];
        values[x] = w;
        if constexpr (kPaint) {
          Paint<kBytesPerPixel>(source, target, paint[w]);
          target += kBytesPerPixel;
        }
        source += kBytesPerPixel;
      }
      return;
    }

    case Dither::kBayer: {
      const std::array<uint8_t, 8>& m = kBayer8[static_cast<size_t>(y_ & 7)];
      const uint16_t* columns[8];
      for (int i = 0; i < 8; ++i) {
        columns[i] = bayer_.data() + m[i] * (kWhiteTone + 1);
      }
      for (int x = 0; x < width; ++x) {
        const uint16_t w = columns[x & 7][RawTone<kBlend>(source, k)];
        values[x] = w;
        if constexpr (kPaint) {
          Paint<kBytesPerPixel>(source, target, paint[w]);
          target += kBytesPerPixel;
        }
        source += kBytesPerPixel;
      }
      return;
    }

    // A pixel's value v is its tone plus the error it has received; its own
    // error goes to the neighbours not yet visited, each share truncated
    // toward zero as C's division does. Shares for pixels beside the
    // picture land in the margin cells and are never read; those below the
    // last row are never read either. The shares for the right and for the
    // cells below that are still receiving stay in registers, so a cell of
    // the row below is written once, when its last share from this row is
    // known.
    case Dither::kFloydSteinberg: {
      // 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
      const int* const here = errors_[0].data() + kMargin;
      int* const below = errors_[1].data() + kMargin;
      const auto* const entries =
          reinterpret_cast<const char*>(table_.data() + max_error_);
      // In bytes of the table, 64-bit: no scaling and no sign extension on
      // the serial path.
      ptrdiff_t right = 0;  // for (x, y)
      int below_left = 0;   // for (x - 1, y + 1), less the 3/16 of x
      int below_here = 0;   // for (x, y + 1), less the 5/16 and 3/16 to come
      for (int x = 0; x < width; ++x) {
        // The entry of the tone and the error from above, then the step.
        const char* const from_above =
            entries +
            static_cast<ptrdiff_t>(RawTone<kBlend>(source, k) + here[x]) *
                kEntryBytes;
        const Entry& entry =
            *reinterpret_cast<const Entry*>(from_above + right);
        right = entry.right_step;
        below[x - 1] = below_left + entry.below_left;
        below_left = below_here + entry.below;
        below_here = entry.below_right;
        const uint16_t w = written[entry.value];
        values[x] = w;
        if constexpr (kPaint) {
          Paint<kBytesPerPixel>(source, target, paint[w]);
          target += kBytesPerPixel;
        }
        source += kBytesPerPixel;
      }
      below[width - 1] = below_left;
      // The row below, now complete in every cell, becomes the current one.
      std::swap(errors_[0], errors_[1]);
      return;
    }

    case Dither::kAtkinson: {
      // An eighth to each of the two pixels to the right, the three below
      // and the one two rows below; the remaining quarter is dropped. The
      // row below already holds what the row above sent two rows down; the
      // row two below starts fresh.
      const int* const here = errors_[0].data() + kMargin;
      int* const below = errors_[1].data() + kMargin;
      int* const below2 = errors_[2].data() + kMargin;
      const Entry* const entries = table_.data() + max_error_;
      // The shares of the two pixels to the left; the nearer one is added
      // last, so that the serial path is one addition and a load.
      ptrdiff_t left = 0, left2 = 0;
      int below_left = 0;  // for (x - 1, y + 1), less the share of x
      int below_here = 0;  // for (x, y + 1), from x - 1
      below[-1] = 0;       // a margin cell: keep its sum from growing
      for (int x = 0; x < width; ++x) {
        const ptrdiff_t v =
            (RawTone<kBlend>(source, k) + here[x] + left2) + left;
        const Entry& entry = entries[v];
        const int share = entry.right;
        left2 = left;
        left = share;
        below[x - 1] += below_left + share;
        below_left = below_here + share;
        below_here = share;
        below2[x] = share;
        const uint16_t w = written[entry.value];
        values[x] = w;
        if constexpr (kPaint) {
          Paint<kBytesPerPixel>(source, target, paint[w]);
          target += kBytesPerPixel;
        }
        source += kBytesPerPixel;
      }
      below[width - 1] += below_left;
      std::rotate(errors_.begin(), errors_.begin() + 1, errors_.end());
      return;
    }

    case Dither::kCount:
      return;
  }
}

// Floyd-Steinberg over RGB565's three channels, each as one tone is
// diffused above: a channel's entry lies right_step bytes past the entry of
// its value and the error from above, so that each channel's serial path is
// an addition and a load. Each channel's shares are kept in variables of
// their own: in arrays indexed by channel they went through the stack.
template <int kBytesPerPixel, bool kBlend>
void ValueDecider::DiffuseRgbFloyd(const uint8_t* source, uint16_t* values) {
  const int width = width_;
  const int k = background_;
  const int* const here = errors_[0].data() + 3 * kMargin;
  int* const below = errors_[1].data() + 3 * kMargin;
  const auto* const five = reinterpret_cast<const char*>(
      channel_tables_[0].data() + channel_errors_[0]);
  const auto* const six = reinterpret_cast<const char*>(
      channel_tables_[1].data() + channel_errors_[1]);
  const uint16_t flip = flip_;
  const auto entry_at = [](const char* table, int value, ptrdiff_t step) {
    return reinterpret_cast<const Entry*>(
        table + static_cast<ptrdiff_t>(value) * kEntryBytes + step);
  };
  // Red, green, blue: the step to the next pixel's entry, and what the two
  // cells below that are still receiving have gathered.
  ptrdiff_t right_r = 0, right_g = 0, right_b = 0;
  int left_r = 0, left_g = 0, left_b = 0;  // for (x - 1, y + 1)
  int down_r = 0, down_g = 0, down_b = 0;  // for (x, y + 1)
  for (int x = 0; x < width; ++x) {
    const uint8_t* const pixel = source + x * kBytesPerPixel;
    const int* const from_above = here + 3 * x;
    int* const cells = below + 3 * x;
    const Entry* const r = entry_at(
        five, BlendedChannel<kBlend>(pixel, 2, k) + from_above[0], right_r);
    const Entry* const g = entry_at(
        six, BlendedChannel<kBlend>(pixel, 1, k) + from_above[1], right_g);
    const Entry* const b = entry_at(
        five, BlendedChannel<kBlend>(pixel, 0, k) + from_above[2], right_b);
    right_r = r->right_step;
    right_g = g->right_step;
    right_b = b->right_step;
    cells[-3] = left_r + r->below_left;
    cells[-2] = left_g + g->below_left;
    cells[-1] = left_b + b->below_left;
    left_r = down_r + r->below;
    left_g = down_g + g->below;
    left_b = down_b + b->below;
    down_r = r->below_right;
    down_g = g->below_right;
    down_b = b->below_right;
    values[x] = static_cast<uint16_t>(unsigned{r->value} << 11 |
                                      unsigned{g->value} << 5 | b->value);
  }
  // Inverted after the row, so that the loop keeps one register less.
  if (flip != 0) {
    for (int x = 0; x < width; ++x) values[x] ^= flip;
  }
  int* const last = below + 3 * (width - 1);
  last[0] = left_r;
  last[1] = left_g;
  last[2] = left_b;
  std::swap(errors_[0], errors_[1]);
}

// Atkinson over RGB565's three channels, each as one tone is diffused
// above: a channel's value looks up its level and its eighth in one entry.
// Pixel x sends each channel's eighth to the two pixels on the right, the
// three below and the one two rows below. What the cells below that are
// still receiving have gathered stays in registers, so that each cell of
// the row below is written once, when its last share from this row is
// known.
template <int kBytesPerPixel, bool kBlend>
void ValueDecider::DiffuseRgbAtkinson(const uint8_t* source, uint16_t* values) {
  const int width = width_;
  const int k = background_;
  const int* const here = errors_[0].data() + 3 * kMargin;
  int* const below = errors_[1].data() + 3 * kMargin;
  int* const below2 = errors_[2].data() + 3 * kMargin;
  const Entry* const tables[3] = {
      channel_tables_[0].data() + channel_errors_[0],
      channel_tables_[1].data() + channel_errors_[1],
      channel_tables_[0].data() + channel_errors_[0]};
  // Per channel (red, green, blue): the share for x, the one x - 1 sent to
  // x + 1, and what (x - 1, y + 1) and (x, y + 1) have gathered so far.
  ptrdiff_t right[3] = {0, 0, 0};
  int right2[3] = {0, 0, 0};
  int below_left[3] = {0, 0, 0};
  int below_here[3] = {0, 0, 0};
  // The row below already holds what the row above sent two rows down:
  // its margin cell must not keep growing.
  for (int c = 0; c < 3; ++c) below[c - 3] = 0;
  for (int x = 0; x < width; ++x) {
    const uint8_t* pixel = source + x * kBytesPerPixel;
    unsigned q[3];
    for (int c = 0; c < 3; ++c) {
      const ptrdiff_t v =
          (BlendedChannel<kBlend>(pixel, 2 - c, k) + here[3 * x + c]) +
          right[c];
      const Entry& entry = tables[c][v];
      q[c] = entry.value;
      // Atkinson's entries hold the same eighth in every share.
      const int eighth = entry.right;
      right[c] = right2[c] + eighth;
      right2[c] = eighth;
      below[3 * x + c - 3] += below_left[c] + eighth;
      below_left[c] = below_here[c] + eighth;
      below_here[c] = eighth;
      below2[3 * x + c] = eighth;
    }
    values[x] = static_cast<uint16_t>((q[0] << 11 | q[1] << 5 | q[2]) ^ flip_);
  }
  // The row's last cell below; then the row below, now complete, becomes
  // this row, the row two below the row below, and the spent row the row
  // two below.
  for (int c = 0; c < 3; ++c) below[3 * (width - 1) + c] += below_left[c];
  std::rotate(errors_.begin(), errors_.begin() + 1, errors_.end());
}

template <int kBytesPerPixel, bool kBlend>
void ValueDecider::DecideRgbRow(const uint8_t* source, uint8_t* target,
                                uint16_t* values) {
  const int width = width_;
  const int k = background_;
  const uint16_t flip = flip_;
  const auto word_of = [](unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
  };
  if (dither_ == Dither::kNone) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      values[x] =
          word_of(channel_plain_[0][BlendedChannel<kBlend>(pixel, 2, k)],
                  channel_plain_[1][BlendedChannel<kBlend>(pixel, 1, k)],
                  channel_plain_[0][BlendedChannel<kBlend>(pixel, 0, k)]) ^
          flip;
    }
  } else if (dither_ == Dither::kBayer) {
    const std::array<uint8_t, 8>& m = kBayer8[static_cast<size_t>(y_ & 7)];
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      const size_t at = size_t{m[x & 7]} * 256;
      values[x] =
          word_of(channel_bayer_[0][at + BlendedChannel<kBlend>(pixel, 2, k)],
                  channel_bayer_[1][at + BlendedChannel<kBlend>(pixel, 1, k)],
                  channel_bayer_[0][at + BlendedChannel<kBlend>(pixel, 0, k)]) ^
          flip;
    }
  } else if (dither_ == Dither::kFloydSteinberg) {
    DiffuseRgbFloyd<kBytesPerPixel, kBlend>(source, values);
  } else {
    DiffuseRgbAtkinson<kBytesPerPixel, kBlend>(source, values);
  }
  // The display's colour of each word, the alpha kept. The values are all
  // decided first, so a row converted in place is read before it is
  // painted.
  if (target == nullptr) return;
  PaintDecidedRow<kBytesPerPixel>(source, target, width, [&](int x) {
    const unsigned w = values[x];
    return uint32_t{widen5_[w & 31]} | uint32_t{widen6_[(w >> 5) & 63]} << 8 |
           uint32_t{widen5_[(w >> 11) & 31]} << 16;
  });
}

template <int kBytesPerPixel, bool kBlend>
void ValueDecider::DecidePlanesRow(const uint8_t* source, uint8_t* target,
                                   uint16_t* values) {
  const int width = width_;
  const int k = background_;
  const int64_t ink[3] = {RedOf(format_.ink), GreenOf(format_.ink),
                          BlueOf(format_.ink)};
  const int64_t ink_square =
      ink[0] * ink[0] + ink[1] * ink[1] + ink[2] * ink[2];
  // The nearest of white, black and the ink by squared distance. With
  // |v - p|^2 = |v|^2 - 2 v.p + |p|^2, it is enough to compare
  // |p|^2 - 2 v.p, which is linear in v and so exact in 64 bits for any
  // error. Ties go to white, then black.
  const auto decide = [&](const int64_t* v, int64_t* d) {
    const int64_t white = 3 * 65025 - 510 * (v[0] + v[1] + v[2]);
    const int64_t colour =
        ink_square - 2 * (ink[0] * v[0] + ink[1] * v[1] + ink[2] * v[2]);
    // Without branches: dithered decisions follow no pattern.
    const int64_t white_wins = (white <= 0) & (white <= colour);
    const int64_t ink_wins = (white_wins ^ 1) & (colour < 0);
    for (int c = 0; c < 3; ++c) {
      d[c] = v[c] - (255 * white_wins + ink[c] * ink_wins);
    }
    return static_cast<uint16_t>(2 * ink_wins + ((white_wins | ink_wins) ^ 1));
  };
  if (inks_) {
    inks_->DecideRow<kBytesPerPixel, kBlend>(source, k, values);
  } else {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = source + x * kBytesPerPixel;
      int64_t v[3], d[3];
      for (int c = 0; c < 3; ++c)
        v[c] = BlendedChannel<kBlend>(pixel, 2 - c, k);
      values[x] = decide(v, d);
    }
  }
  if (target == nullptr) return;
  const uint32_t* const paint = paint_.data();
  PaintDecidedRow<kBytesPerPixel>(source, target, width,
                                  [&](int x) { return paint[values[x]]; });
}

}  // namespace pixtrate

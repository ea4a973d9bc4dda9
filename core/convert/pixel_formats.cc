// SPDX-License-Identifier: MIT
#include "core/convert/pixel_formats.h"

#include <algorithm>

#include "core/convert/ink_diffusion.h"

namespace pixtrate {
namespace {

// Holds one constant table of output formats and answers lookups into it: by enum value, by name,
// by permitted layout, by plane, and from a stored value back to a display colour. The table is
// checked while compiling, so a row that breaks one of the asserted rules stops the build instead
// of failing in a conversion. Lookup by enum is plain indexing, which rests on the rows standing
// in enum order. The table is constant and nothing here changes state, so calls may come in any
// order.
constexpr BitLayout kPixtrate = BitLayout::kPixtrate, kXbm = BitLayout::kXbm,
                    kMsbRows = BitLayout::kMsbRows, kPages = BitLayout::kPages,
                    kSprite = BitLayout::kSprite, kWords = BitLayout::kWords;

// Ink colours carry red in the lowest byte: 0x0000FF sets red alone, and 0x00FFFF sets red and
// green, which make yellow. The number after each layout list is its length, kept by hand, so
// change both together.
constexpr FormatRow kFormats[] = {
    {PixelFormat::kMono,
     "mono",
     "1 bit a pixel, 1 = dark: monochrome OLEDs and LCDs",
     FormatKind::kMono,
     1,
     0,
     "",
     0,
     {kPixtrate, kXbm, kMsbRows, kPages, kSprite},
     5,
     true,
     kEveryDither,
     "",
     true},
    {PixelFormat::kGrey2,
     "grey2",
     "4 grey levels, 2 bits a pixel, 0 = black: four-grey e-paper",
     FormatKind::kGrey,
     2,
     4,
     "",
     0,
     {kMsbRows, kXbm},
     2,
     false,
     kEveryDither,
     "",
     true},
    {PixelFormat::kGrey4,
     "grey4",
     "16 grey levels, 4 bits a pixel, 0 = black: SSD1322 and SSD1327 OLEDs",
     FormatKind::kGrey,
     4,
     16,
     "",
     0,
     {kMsbRows, kXbm},
     2,
     false,
     kEveryDither,
     "",
     true},
    {PixelFormat::kGrey8,
     "grey8",
     "256 grey levels, a byte a pixel, 0 = black: Adafruit GFX "
     "drawGrayscaleBitmap",
     FormatKind::kGrey,
     8,
     256,
     "",
     0,
     {kMsbRows, kXbm},
     2,
     false,
     kEveryDither,
     "",
     true,
     16},
    {PixelFormat::kRgb565,
     "rgb565",
     "16-bit colour, 5 bits red, 6 green, 5 blue: ST7735 and ILI9341 TFTs",
     FormatKind::kRgb565,
     16,
     0,
     "",
     0,
     {kWords, kMsbRows, kXbm},
     3,
     false,
     kEveryDither,
     "",
     true,
     16},
    {PixelFormat::kBlackRed,
     "black-red",
     "black, white and red e-paper: arrays NAME_black and NAME_red, 1 = ink",
     FormatKind::kPlanes,
     1,
     0,
     "red",
     0x0000FF,
     {kPixtrate, kXbm, kMsbRows, kPages, kSprite},
     5,
     false,
     kDithersWithoutMatrix,
     "its inks are chosen by the nearest colour",
     false},
    {PixelFormat::kBlackYellow,
     "black-yellow",
     "black, white and yellow e-paper: arrays NAME_black and NAME_yellow, "
     "1 = ink",
     FormatKind::kPlanes,
     1,
     0,
     "yellow",
     0x00FFFF,
     {kPixtrate, kXbm, kMsbRows, kPages, kSprite},
     5,
     false,
     kDithersWithoutMatrix,
     "its inks are chosen by the nearest colour",
     false},
};
// FormatOf() indexes by enum value, so a row out of place would describe another format.
static_assert(RowsFollowTheirEnum(kFormats));

// Every layout a format lists can arrange its values.
constexpr bool LayoutsFitTheFormats() {
  for (const FormatRow& format : kFormats) {
    // The upper bound keeps the count within the fixed array that holds the layouts.
    if (format.layout_count < 1 ||
        format.layout_count > static_cast<int>(format.layouts.size())) {
      return false;
    }
  }
  return true;
}
static_assert(LayoutsFitTheFormats());

// Error diffusion has a decision compiled for each planes format's ink, and
// the planes deciders have no ordered matrix.
constexpr bool InksCanBeDecided() {
  for (const FormatRow& format : kFormats) {
    // InkDiffusion::DecideRow() compares the ink with InkChannels::kInks and, with no match,
    // leaves the row's values unwritten. A new ink therefore has to be added there first.
    if (format.kind == FormatKind::kPlanes &&
        (!InkChannels::Takes(format.ink) ||
         (format.dithers & ~kDithersWithoutMatrix) != 0)) {
      return false;
    }
  }
  return true;
}
static_assert(InksCanBeDecided());

// Every format takes the nearest value, and one that takes fewer methods
// than there are says why.
constexpr bool DithersAreExplained() {
  for (const FormatRow& format : kFormats) {
    if (!(format.dithers & DitherBit(Dither::kNone))) return false;
    if (format.dithers != kEveryDither && format.dither_refusal.empty())
      return false;
  }
  return true;
}
static_assert(DithersAreExplained());

}  // namespace

bool FormatRow::Allows(BitLayout layout) const {
  const std::span<const BitLayout> allowed = Layouts();
  return std::find(allowed.begin(), allowed.end(), layout) != allowed.end();
}

// Plane 0 is black and any other index gives the ink's name; formats of other kinds yield an empty
// view.
std::string_view FormatRow::PlaneName(int plane) const {
  if (kind != FormatKind::kPlanes) return {};
  return plane == 0 ? "black" : ink_name;
}

// The span views an array of static storage, so it stays valid as long as the program runs.
std::span<const FormatRow> FormatTable() { return kFormats; }

// The argument must be one of the enumerators that has a row, since it is used directly as the
// index.
const FormatRow& FormatOf(PixelFormat format) {
  return kFormats[static_cast<size_t>(format)];
}

std::string_view NameOf(PixelFormat format) { return FormatOf(format).name; }
std::optional<PixelFormat> FormatNamed(std::string_view name) {
  return ValueNamed(FormatTable(), name);
}
std::string FormatNameList() { return NameListOf(FormatTable()); }

ColorValue DisplayColor(const FormatRow& format, unsigned value) {
  switch (format.kind) {
    case FormatKind::kMono:
      return value != 0 ? kBlack : kWhite;
    case FormatKind::kGrey: {
      // Spreads 0..levels - 1 over 0..255: with 4 levels, value 2 gives 2 * 255 / 3 = 170. The
      // divisor is held to at least 1 for a row whose levels are 0 or 1.
      const int g =
          static_cast<int>(value) * 255 / std::max(1, format.levels - 1);
      return MakeColor(g, g, g);
    }
    case FormatKind::kRgb565: {
      // Rounds 255 * q / m to the nearest integer by adding half the divisor, with everything
      // doubled to stay whole: q = 16, m = 31 gives (8160 + 31) / 62 = 132, where truncation would
      // give 131.
      const auto widen = [](unsigned q, int m) {
        return static_cast<int>((510 * q + static_cast<unsigned>(m)) /
                                (2 * static_cast<unsigned>(m)));
      };
      return MakeColor(widen((value >> 11) & 31, 31),
                       widen((value >> 5) & 63, 63), widen(value & 31, 31));
    }
    case FormatKind::kPlanes:
      // The same coding that InkDiffusion writes: 0 white, 1 black, 2 the ink.
      return value == 0 ? kWhite : value == 1 ? kBlack : format.ink;
  }
  // Each case above returns, so only a kind that matches none of them gets here.
  return kBlack;
}

}  // namespace pixtrate

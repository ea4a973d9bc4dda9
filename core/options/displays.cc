// SPDX-License-Identifier: MIT
#include "core/options/displays.h"

#include "core/fields/field_rules.h"

namespace pixtrate {
namespace {

// Named controller-first, then the size as the panel is mounted most often
// (landscape, wider than high), so that a name says what to wire and what
// to draw on. E-paper panels go by their diagonal, as their makers sell them.
constexpr DisplayRow kDisplays[] = {
    {"ssd1306-128x64", 128, 64, PixelFormat::kMono,
     "0.96\" OLED, the most common small module"},
    {"ssd1306-128x32", 128, 32, PixelFormat::kMono, "0.91\" OLED strip"},
    {"sh1106-128x64", 128, 64, PixelFormat::kMono, "1.3\" OLED"},
    {"pcd8544-84x48", 84, 48, PixelFormat::kMono, "Nokia 5110 LCD"},
    {"ssd1322-256x64", 256, 64, PixelFormat::kGrey4,
     "3.12\" OLED, 16 grey levels"},
    {"ssd1327-128x128", 128, 128, PixelFormat::kGrey4,
     "1.5\" OLED, 16 grey levels"},
    {"st7735-160x128", 160, 128, PixelFormat::kRgb565, "1.8\" colour TFT"},
    {"st7789-240x240", 240, 240, PixelFormat::kRgb565,
     "1.3\" and 1.54\" colour IPS TFT"},
    {"ili9341-320x240", 320, 240, PixelFormat::kRgb565,
     "2.4\" to 3.2\" colour TFT"},
    {"epd-2in13-250x122", 250, 122, PixelFormat::kMono, "2.13\" e-paper"},
    {"epd-2in9-296x128", 296, 128, PixelFormat::kMono, "2.9\" e-paper"},
    {"epd-4in2-400x300", 400, 300, PixelFormat::kMono, "4.2\" e-paper"},
    {"epd-2in9-296x128-red", 296, 128, PixelFormat::kBlackRed,
     "2.9\" e-paper in black, white and red"},
    {"arduboy-128x64", 128, 64, PixelFormat::kMono,
     "Arduboy; its Sprites draw the sprite layout"},
};

// Each display's size is one that the size options take.
constexpr bool SizesAreOutputSizes() {
  for (const DisplayRow& row : kDisplays) {
    if (row.width < kMinOutputSide || row.width > kMaxOutputSide ||
        row.height < kMinOutputSide || row.height > kMaxOutputSide) {
      return false;
    }
  }
  return true;
}
static_assert(SizesAreOutputSizes());

}  // namespace

std::span<const DisplayRow> DisplayTable() { return kDisplays; }

const DisplayRow* DisplayNamed(std::string_view name) {
  for (const DisplayRow& row : kDisplays) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace pixtrate

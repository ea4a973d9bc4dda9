// SPDX-License-Identifier: MIT
// The stand-in u8g2. drawXBMP finds each pixel's byte and bit as the library
// documents it (layout_pixels.h).
#include <U8g2lib.h>

#include "layout_pixels.h"
#include "screen.h"

const u8g2_cb_t u8g2_cb_r0 = {0};

U8G2_SSD1306_128X64_NONAME_F_HW_I2C::U8G2_SSD1306_128X64_NONAME_F_HW_I2C(
    const u8g2_cb_t *, uint8_t, uint8_t, uint8_t) {}

bool U8G2::begin(void) {
  clearBuffer();
  return true;
}

void U8G2::clearBuffer(void) { memset(buffer, 0, sizeof buffer); }

void U8G2::sendBuffer(void) { PrintScreen(buffer, kWidth, kHeight); }

void U8G2::drawPixel(u8g2_uint_t x, u8g2_uint_t y) {
  if (x >= kWidth || y >= kHeight) return;
  const bool lit =
      draw_color == 2 ? !ScreenPixel(buffer, kWidth, x, y) : draw_color == 1;
  SetScreenPixel(buffer, kWidth, kHeight, x, y, lit);
}

void U8G2::drawXBMP(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h,
                    const uint8_t *bitmap) {
  const uint8_t color = draw_color;
  for (u8g2_uint_t j = 0; j < h; ++j) {
    for (u8g2_uint_t i = 0; i < w; ++i) {
      const bool set = XbmPixel(bitmap, w, i, j);
      if (!set && (transparent || color == 2)) continue;
      draw_color = set ? color : static_cast<uint8_t>(color == 0);
      drawPixel(static_cast<u8g2_uint_t>(x + i),
                static_cast<u8g2_uint_t>(y + j));
    }
  }
  draw_color = color;
}

// SPDX-License-Identifier: MIT
// The stand-in Adafruit GFX and SSD1306 driver. The bitmap calls find each
// pixel's byte and bit as the library documents it (layout_pixels.h).
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>

#include "layout_pixels.h"
#include "screen.h"

Adafruit_GFX::Adafruit_GFX(int16_t w, int16_t h) : _width(w), _height(h) {}

void Adafruit_GFX::drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[],
                              int16_t w, int16_t h, uint16_t color) {
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      if (MsbRowsPixel(bitmap, static_cast<uint16_t>(w),
                       static_cast<uint16_t>(i), static_cast<uint16_t>(j))) {
        drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                  color);
      }
    }
  }
}

Adafruit_SSD1306::Adafruit_SSD1306(uint8_t w, uint8_t h, TwoWire *, int8_t,
                                   uint32_t, uint32_t)
    : Adafruit_GFX(w, h) {}

bool Adafruit_SSD1306::begin(uint8_t, uint8_t, bool, bool) {
  buffer = static_cast<uint8_t *>(malloc(
      static_cast<size_t>(_width) * static_cast<size_t>((_height + 7) / 8)));
  if (buffer == nullptr) return false;
  clearDisplay();
  return true;
}

void Adafruit_SSD1306::clearDisplay(void) {
  memset(buffer, 0,
         static_cast<size_t>(_width) * static_cast<size_t>((_height + 7) / 8));
}

void Adafruit_SSD1306::drawPixel(int16_t x, int16_t y, uint16_t color) {
  if (x < 0 || x >= _width || y < 0 || y >= _height) return;
  const bool lit = color == SSD1306_INVERSE ? !ScreenPixel(buffer, _width, x, y)
                                            : color == SSD1306_WHITE;
  SetScreenPixel(buffer, _width, _height, x, y, lit);
}

void Adafruit_SSD1306::display(void) { PrintScreen(buffer, _width, _height); }

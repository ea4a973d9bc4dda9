// SPDX-License-Identifier: MIT
// The stand-in ST7735: every write into the controller's memory printed as
// the address window it goes to and the RGB565 words it holds.
#include <Adafruit_ST7735.h>

#include "memory_output.h"

Adafruit_ST7735::Adafruit_ST7735(int8_t, int8_t, int8_t)
    : Adafruit_GFX(128, 160) {}

void Adafruit_ST7735::initR(uint8_t) {
  PutDisplayStart(_width, _height, "rgb565");
}

void Adafruit_ST7735::drawPixel(int16_t x, int16_t y, uint16_t color) {
  if (x < 0 || x >= _width || y < 0 || y >= _height) return;
  PutWindowStart(x, y, 1, 1);
  PutHex(color, 4);
  PutChar('\n');
}

void Adafruit_ST7735::fillScreen(uint16_t color) {
  PutFill(0, 0, _width, _height, color, 4);
}

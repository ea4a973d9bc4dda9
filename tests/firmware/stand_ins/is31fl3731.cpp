// SPDX-License-Identifier: MIT
// The stand-in IS31FL3731: eight frames of brightness values, one byte an
// LED row after row, and the number of the frame shown.
#include <Adafruit_IS31FL3731.h>

#include "memory_output.h"

Adafruit_IS31FL3731::Adafruit_IS31FL3731(uint8_t x, uint8_t y)
    : Adafruit_GFX(x, y) {}

bool Adafruit_IS31FL3731::begin(uint8_t, TwoWire *) {
  if (_width * _height > kLeds) return false;
  memset(frames_, 0, sizeof frames_);
  drawn_ = 0;
  shown_ = 0;
  PutDisplayStart(_width, _height, "grey8");
  PrintFrame();
  return true;
}

void Adafruit_IS31FL3731::drawPixel(int16_t x, int16_t y, uint16_t color) {
  if (x < 0 || x >= _width || y < 0 || y >= _height) return;
  const uint8_t brightness = static_cast<uint8_t>(color);
  frames_[drawn_][y * _width + x] = brightness;
  if (drawn_ == shown_) {
    PutWindowStart(x, y, 1, 1);
    PutHex(brightness, 2);
    PutChar('\n');
  }
}

void Adafruit_IS31FL3731::clear(void) {
  memset(frames_[drawn_], 0, kLeds);
  if (drawn_ == shown_) PrintFrame();
}

void Adafruit_IS31FL3731::setFrame(uint8_t b) { drawn_ = b % kFrames; }

void Adafruit_IS31FL3731::displayFrame(uint8_t frame) {
  shown_ = frame % kFrames;
  PrintFrame();
}

void Adafruit_IS31FL3731::PrintFrame(void) const {
  PutWindowStart(0, 0, _width, _height);
  for (int16_t y = 0; y < _height; ++y) {
    for (int16_t x = 0; x < _width; ++x) {
      PutHex(frames_[shown_][y * _width + x], 2);
    }
    PutChar('\n');
  }
}

// SPDX-License-Identifier: MIT
// Stand-in for Adafruit GFX's header, written for sketch_test.py from the
// library's documented interface: the calls the example sketches make, with
// their real signatures.
#ifndef PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_
#define PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_

#include <Arduino.h>

class Adafruit_GFX {
 public:
  Adafruit_GFX(int16_t w, int16_t h);
  virtual void drawPixel(int16_t x, int16_t y, uint16_t color) = 0;
  // A PROGMEM bitmap, rows padded to whole bytes, the leftmost pixel in the
  // high bit; set bits drawn in color, the others left as they are.
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w,
                  int16_t h, uint16_t color);
  int16_t width(void) const { return _width; }
  int16_t height(void) const { return _height; }

 protected:
  int16_t _width;
  int16_t _height;
};

#endif  // PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_

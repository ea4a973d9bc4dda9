// SPDX-License-Identifier: MIT
// Stand-in for the Arduboy2 library's header, written for sketch_test.py
// from its documented interface: the calls the example sketch makes, with
// their real signatures. The screen buffer holds 8 rows to a byte, the top
// row in bit 0; display() prints it.
#ifndef PIXTRATE_STAND_IN_ARDUBOY2_H_
#define PIXTRATE_STAND_IN_ARDUBOY2_H_

#include <Arduino.h>

#define WIDTH 128
#define HEIGHT 64

class Arduboy2Base {
 public:
  void begin(void) { clear(); }
  void setFrameRate(uint8_t rate) { (void)rate; }
  // Every call starts a frame here: the sketch's loop() runs once.
  bool nextFrame(void) { return true; }
  void clear(void);
  void display(void);
  static uint8_t sBuffer[(HEIGHT * WIDTH) / 8];
};

class Arduboy2 : public Arduboy2Base {};

class Sprites {
 public:
  // A PROGMEM sprite: its width and height in the first two bytes, then
  // each frame as rows of 8 pixels, one byte per column with the top pixel
  // in the low bit. Set bits are drawn lit, the others dark.
  static void drawOverwrite(int16_t x, int16_t y, const uint8_t *bitmap,
                            uint8_t frame);
};

#endif  // PIXTRATE_STAND_IN_ARDUBOY2_H_

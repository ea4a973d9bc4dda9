// SPDX-License-Identifier: MIT
// Stand-in for Adafruit's IS31FL3731 LED matrix driver header, written for
// sketch_test.py from its documented interface: the calls the example
// sketches make, with their real signatures. The chip holds eight frames of
// one 8-bit brightness (PWM) value an LED and shows one of them; the
// stand-in prints the shown frame, and every pixel drawn into it, as display
// memory (memory_output.h, format grey8).
#ifndef PIXTRATE_STAND_IN_ADAFRUIT_IS31FL3731_H_
#define PIXTRATE_STAND_IN_ADAFRUIT_IS31FL3731_H_

#include <Adafruit_GFX.h>
#include <Wire.h>

#define ISSI_ADDR_DEFAULT 0x74

class Adafruit_IS31FL3731 : public Adafruit_GFX {
 public:
  Adafruit_IS31FL3731(uint8_t x = 16, uint8_t y = 9);
  // Clears every frame and shows frame 0.
  bool begin(uint8_t addr = ISSI_ADDR_DEFAULT, TwoWire *theWire = &Wire);
  // Sets the LED's brightness in the frame that setFrame chose.
  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  // Every LED of the chosen frame at brightness 0.
  void clear(void);
  // The frame that drawPixel and clear write to.
  void setFrame(uint8_t b);
  // The frame the LEDs show.
  void displayFrame(uint8_t frame);

 private:
  static const uint8_t kFrames = 8;
  static const uint8_t kLeds = 144;
  void PrintFrame(void) const;
  uint8_t frames_[kFrames][kLeds];
  uint8_t drawn_ = 0;
  uint8_t shown_ = 0;
};

#endif  // PIXTRATE_STAND_IN_ADAFRUIT_IS31FL3731_H_

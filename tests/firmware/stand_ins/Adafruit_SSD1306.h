// SPDX-License-Identifier: MIT
// Stand-in for Adafruit's SSD1306 driver header, written for sketch_test.py
// from its documented interface: the frame buffer holds 8 rows to a byte,
// the top row in bit 0, as the controller does; display() prints it.
#ifndef PIXTRATE_STAND_IN_ADAFRUIT_SSD1306_H_
#define PIXTRATE_STAND_IN_ADAFRUIT_SSD1306_H_

#include <Adafruit_GFX.h>
#include <Wire.h>

#define SSD1306_BLACK 0
#define SSD1306_WHITE 1
#define SSD1306_INVERSE 2
#define BLACK SSD1306_BLACK
#define WHITE SSD1306_WHITE
#define INVERSE SSD1306_INVERSE
#define SSD1306_SWITCHCAPVCC 0x02

class Adafruit_SSD1306 : public Adafruit_GFX {
 public:
  Adafruit_SSD1306(uint8_t w, uint8_t h, TwoWire *twi = &Wire,
                   int8_t rst_pin = -1, uint32_t clkDuring = 400000UL,
                   uint32_t clkAfter = 100000UL);
  bool begin(uint8_t switchvcc = SSD1306_SWITCHCAPVCC, uint8_t i2caddr = 0,
             bool reset = true, bool periphBegin = true);
  void display(void);
  void clearDisplay(void);
  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  uint8_t *getBuffer(void) { return buffer; }

 private:
  uint8_t *buffer = nullptr;
};

#endif  // PIXTRATE_STAND_IN_ADAFRUIT_SSD1306_H_

// SPDX-License-Identifier: MIT
// Stand-in for Adafruit's ST7735 TFT driver header (with the colours of its
// Adafruit_ST77xx.h), written for sketch_test.py from its documented
// interface: the calls the example sketches make, with their real
// signatures. The picture lives in the display controller's memory, 16-bit
// RGB565 a pixel, far more than an Uno's RAM: the stand-in prints what is
// written into it (memory_output.h, format rgb565) as the driver sends it,
// one address window per pixel for drawPixel, one for a fill.
#ifndef PIXTRATE_STAND_IN_ADAFRUIT_ST7735_H_
#define PIXTRATE_STAND_IN_ADAFRUIT_ST7735_H_

#include <Adafruit_GFX.h>

// initR's options: the tab colours of the 1.8" 128 x 160 displays.
#define INITR_GREENTAB 0x00
#define INITR_REDTAB 0x01
#define INITR_BLACKTAB 0x02

#define ST77XX_BLACK 0x0000
#define ST77XX_WHITE 0xFFFF
#define ST77XX_RED 0xF800
#define ST77XX_GREEN 0x07E0
#define ST77XX_BLUE 0x001F

class Adafruit_ST7735 : public Adafruit_GFX {
 public:
  Adafruit_ST7735(int8_t cs, int8_t dc, int8_t rst);
  // Starts a 1.8" 128 x 160 display; its memory holds whatever it held.
  void initR(uint8_t options = INITR_GREENTAB);
  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  void fillScreen(uint16_t color) override;
};

#endif  // PIXTRATE_STAND_IN_ADAFRUIT_ST7735_H_

// SPDX-License-Identifier: MIT
// Stand-in for GxEPD2's three-colour e-paper header, written for
// sketch_test.py from the library's documented interface: the calls the
// example sketches make, with their real signatures, for one panel. The
// display class keeps page_height rows of the screen in RAM, a black and a
// colour plane of one bit a pixel; a sketch draws the whole picture once per
// page in its picture loop (firstPage, then drawing, until nextPage returns
// false), and each nextPage sends the page to the panel: the stand-in prints
// it as display memory (memory_output.h; 0 white, 1 black, 2 the colour).
#ifndef PIXTRATE_STAND_IN_GXEPD2_3C_H_
#define PIXTRATE_STAND_IN_GXEPD2_3C_H_

#include <Adafruit_GFX.h>

#include "memory_output.h"

// The colours as RGB565 values; red and yellow both draw with the panel's
// third ink.
#define GxEPD_BLACK 0x0000
#define GxEPD_WHITE 0xFFFF
#define GxEPD_RED 0xF800
#define GxEPD_YELLOW 0xFFE0

// GDEW029Z10: 2.9", 128 x 296 pixels, black, white and red.
class GxEPD2_290c {
 public:
  static const uint16_t WIDTH = 128;
  static const uint16_t HEIGHT = 296;
  GxEPD2_290c(int16_t cs, int16_t dc, int16_t rst, int16_t busy) {
    (void)cs, (void)dc, (void)rst, (void)busy;
  }
  // The stand-in's own: the format its memory is printed in.
  static const char *StandInFormat(void) { return "black-red"; }
};

template <typename GxEPD2_Type, const uint16_t page_height>
class GxEPD2_3C : public Adafruit_GFX {
 public:
  GxEPD2_Type epd2;

  explicit GxEPD2_3C(GxEPD2_Type epd2_instance)
      : Adafruit_GFX(GxEPD2_Type::WIDTH, GxEPD2_Type::HEIGHT),
        epd2(epd2_instance) {}
  void init(uint32_t serial_diag_bitrate = 0) {
    (void)serial_diag_bitrate;
    PutDisplayStart(WIDTH, HEIGHT, GxEPD2_Type::StandInFormat());
  }
  void setFullWindow(void) {}
  void firstPage(void) { page_top_ = 0; }
  // Sends the page; true while pages are left to draw.
  bool nextPage(void) {
    const uint16_t rows =
        HEIGHT - page_top_ < page_height ? HEIGHT - page_top_ : page_height;
    PutWindowStart(0, static_cast<int16_t>(page_top_), WIDTH,
                   static_cast<int16_t>(rows));
    for (uint16_t y = 0; y < rows; ++y) {
      for (uint16_t x = 0; x < WIDTH; ++x) {
        const uint16_t i = y * kRowBytes + x / 8;
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        PutHex((color_[i] & bit) ? 2 : (black_[i] & bit) ? 1 : 0, 1);
      }
      PutChar('\n');
    }
    page_top_ += page_height;
    return page_top_ < HEIGHT;
  }
  void fillScreen(uint16_t color) override {
    memset(black_, color == GxEPD_BLACK ? 0xFF : 0, sizeof black_);
    memset(color_, IsColour(color) ? 0xFF : 0, sizeof color_);
  }
  void drawPixel(int16_t x, int16_t y, uint16_t color) override {
    if (x < 0 || y < 0) return;
    const uint16_t column = static_cast<uint16_t>(x);
    const uint16_t row = static_cast<uint16_t>(y);
    if (column >= WIDTH || row < page_top_ || row >= HEIGHT ||
        row - page_top_ >= page_height) {
      return;
    }
    const uint16_t i = (row - page_top_) * kRowBytes + column / 8;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (column & 7));
    black_[i] = static_cast<uint8_t>(color == GxEPD_BLACK ? black_[i] | bit
                                                          : black_[i] & ~bit);
    color_[i] = static_cast<uint8_t>(IsColour(color) ? color_[i] | bit
                                                     : color_[i] & ~bit);
  }
  void hibernate(void) {}

 private:
  static const uint16_t WIDTH = GxEPD2_Type::WIDTH;
  static const uint16_t HEIGHT = GxEPD2_Type::HEIGHT;
  static const uint16_t kRowBytes = WIDTH / 8;
  static bool IsColour(uint16_t color) {
    return color == GxEPD_RED || color == GxEPD_YELLOW;
  }
  uint8_t black_[kRowBytes * page_height];
  uint8_t color_[kRowBytes * page_height];
  uint16_t page_top_ = 0;
};

#endif  // PIXTRATE_STAND_IN_GXEPD2_3C_H_

// SPDX-License-Identifier: MIT
// Stand-in for u8g2's Arduino header, written for sketch_test.py from the
// library's documented interface: the calls the example sketches make, with
// their real signatures (u8g2_uint_t is 8 bits wide on an AVR), for one
// display: an SSD1306 of 128 x 64 pixels with a full frame buffer. Fonts
// are drawn by u8g2_font.cpp.
#ifndef PIXTRATE_STAND_IN_U8G2LIB_H_
#define PIXTRATE_STAND_IN_U8G2LIB_H_

#include <Arduino.h>

typedef uint8_t u8g2_uint_t;
struct u8g2_cb_t {
  uint8_t quarter_turns;
};
extern const u8g2_cb_t u8g2_cb_r0;
#define U8G2_R0 (&u8g2_cb_r0)
#define U8X8_PIN_NONE 255
// Where the library puts its fonts: program memory on an AVR.
#define U8G2_FONT_SECTION(name) __attribute__((section(".progmem." name)))

class U8G2 {
 public:
  bool begin(void);
  void clearBuffer(void);
  void sendBuffer(void);
  // 1 draws lit pixels, 0 dark ones, 2 flips them.
  void setDrawColor(uint8_t color) { draw_color = color; }
  // 0 (the default): the 0 bits of a bitmap are drawn in the background
  // colour; 1: they are left as they are.
  void setBitmapMode(uint8_t is_transparent) { transparent = is_transparent; }
  void drawPixel(u8g2_uint_t x, u8g2_uint_t y);
  // A PROGMEM XBM bitmap: rows padded to whole bytes, the leftmost pixel in
  // the low bit.
  void drawXBMP(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h,
                const uint8_t *bitmap);
  // A font in the library's format, in program memory.
  void setFont(const uint8_t *font_data) { font = font_data; }
  // 0 (the default): each glyph's box is painted, its paper in the
  // background colour; 1: only its ink is drawn.
  void setFontMode(uint8_t is_transparent) {
    font_transparent = is_transparent;
  }
  // Where y puts the text: on its baseline (the default), or the top, the
  // middle or the bottom of the font's reference heights.
  void setFontPosBaseline(void) { font_position = kBaseline; }
  void setFontPosTop(void) { font_position = kTop; }
  void setFontPosCenter(void) { font_position = kCenter; }
  void setFontPosBottom(void) { font_position = kBottom; }
  // Draws UTF-8 text from (x, y); returns how far the pen moved.
  u8g2_uint_t drawUTF8(u8g2_uint_t x, u8g2_uint_t y, const char *text);
  u8g2_uint_t getDisplayWidth(void) { return kWidth; }
  u8g2_uint_t getDisplayHeight(void) { return kHeight; }

 protected:
  static const u8g2_uint_t kWidth = 128;
  static const u8g2_uint_t kHeight = 64;
  uint8_t buffer[kWidth * kHeight / 8];
  uint8_t draw_color = 1;
  uint8_t transparent = 0;

 private:
  enum { kBaseline, kTop, kCenter, kBottom };
  int8_t BaselineBelowY(void);
  int8_t DrawGlyph(int16_t x, int16_t y, uint16_t code);
  void DrawFontPixel(int16_t x, int16_t y, bool ink);

  const uint8_t *font = 0;
  uint8_t font_transparent = 0;
  uint8_t font_position = kBaseline;
};

class U8G2_SSD1306_128X64_NONAME_F_HW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X64_NONAME_F_HW_I2C(const u8g2_cb_t *rotation,
                                      uint8_t reset = U8X8_PIN_NONE,
                                      uint8_t clock = U8X8_PIN_NONE,
                                      uint8_t data = U8X8_PIN_NONE);
};

#endif  // PIXTRATE_STAND_IN_U8G2LIB_H_

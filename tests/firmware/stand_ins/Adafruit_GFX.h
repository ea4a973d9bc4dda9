// SPDX-License-Identifier: MIT
// Stand-in for Adafruit GFX's header, written for sketch_test.py and
// format_test.py from the library's documented interface: the calls the
// example sketches and draw_formats.cpp make, with their real signatures.
#ifndef PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_
#define PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_

#include <Arduino.h>
#include <gfxfont.h>

class Adafruit_GFX {
 public:
  Adafruit_GFX(int16_t w, int16_t h);
  virtual void drawPixel(int16_t x, int16_t y, uint16_t color) = 0;
  // A PROGMEM bitmap, rows padded to whole bytes, the leftmost pixel in the
  // high bit; set bits drawn in color, the others left as they are.
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w,
                  int16_t h, uint16_t color);
  // A PROGMEM picture of one byte a pixel, row after row, every pixel drawn
  // with its byte as the colour: for 8-bit displays such as the IS31FL3731.
  void drawGrayscaleBitmap(int16_t x, int16_t y, const uint8_t bitmap[],
                           int16_t w, int16_t h);
  // The same from RAM.
  void drawGrayscaleBitmap(int16_t x, int16_t y, uint8_t *bitmap, int16_t w,
                           int16_t h);
  // A PROGMEM picture of one 16-bit RGB565 word a pixel, row after row, every
  // pixel drawn with its word as the colour.
  void drawRGBBitmap(int16_t x, int16_t y, const uint16_t bitmap[], int16_t w,
                     int16_t h);
  // The same from RAM.
  void drawRGBBitmap(int16_t x, int16_t y, uint16_t *bitmap, int16_t w,
                     int16_t h);
  // Every pixel in color.
  virtual void fillScreen(uint16_t color);
  int16_t width(void) const { return _width; }
  int16_t height(void) const { return _height; }

  // Text in a font of the GFX layout (PROGMEM): the cursor is on the
  // baseline; each character is drawn at the cursor by its glyph's offsets
  // and moves it by its advance; '\n' goes to the start of the next line,
  // yAdvance lower; a glyph that would pass the right edge first goes there
  // too (text wrap, on by default). Characters outside the font's range
  // draw nothing and do not move the cursor. Switching from the built-in
  // font to a GFX font moves the cursor 6 rows down, as the library does.
  void setFont(const GFXfont *f);
  void setCursor(int16_t x, int16_t y) {
    cursor_x = x;
    cursor_y = y;
  }
  void setTextColor(uint16_t c) { textcolor = c; }
  void setTextWrap(bool w) { wrap = w; }
  int16_t getCursorX(void) const { return cursor_x; }
  int16_t getCursorY(void) const { return cursor_y; }
  size_t write(uint8_t c);
  size_t print(const char *text);

 protected:
  int16_t _width;
  int16_t _height;
  int16_t cursor_x = 0;
  int16_t cursor_y = 0;
  uint16_t textcolor = 0xFFFF;
  bool wrap = true;
  const GFXfont *gfxFont = nullptr;
};

// Canvases: a frame buffer in RAM (malloc'd, as the library does) that the
// drawing calls draw into, clipped to its size.
// One byte a pixel, row after row.
class GFXcanvas8 : public Adafruit_GFX {
 public:
  GFXcanvas8(uint16_t w, uint16_t h);
  ~GFXcanvas8(void);
  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  void fillScreen(uint16_t color) override;
  uint8_t *getBuffer(void) const { return buffer; }

 protected:
  uint8_t *buffer;
};

// One 16-bit word a pixel, row after row.
class GFXcanvas16 : public Adafruit_GFX {
 public:
  GFXcanvas16(uint16_t w, uint16_t h);
  ~GFXcanvas16(void);
  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  void fillScreen(uint16_t color) override;
  uint16_t *getBuffer(void) const { return buffer; }

 protected:
  uint16_t *buffer;
};

#endif  // PIXTRATE_STAND_IN_ADAFRUIT_GFX_H_

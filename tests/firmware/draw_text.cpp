// SPDX-License-Identifier: MIT
// Draws one text with the pixtrate font of font.h (array `textFont`) in every
// way pixtrate_image.h offers, into an SSD1306's page buffer; text_test.py
// builds it with text.h (kText in RAM, kTextP in flash, both UTF-8, and the
// cursor TEXT_X, TEXT_Y) beside it. On the simulated ATmega328P the buffer
// is the stand-in SSD1306's of sketch_test.py, and with -DGFX_FONT also
// gfx_font.h (GFX font `gfxFont` of the same face and size) and kLatin1,
// the same text for Adafruit GFX, are included. On the host it is a plain
// program, built with the sanitizers. It prints:
//   "pen X" (what pixtrate_draw_text returned), then the screen it drew
//   ("screen 128 64" and 64 rows of '#' and '-');
//   the same for pixtrate_draw_text_P;
//   "width W" (pixtrate_text_width);
//   "shaded", one line "X Y LEVEL" a call of pixtrate_draw_text_shaded,
//   "pen X";
//   with GFX_FONT, the screen of the GFX font's print at the same cursor;
//   "end".
#ifdef __AVR__
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#else
#include <string.h>
#define PROGMEM
#endif

#include "font.h"
#include "pixtrate_image.h"
#include "text.h"
#include "text_output.h"
#ifdef GFX_FONT
#include "gfx_font.h"
#endif

#ifdef __AVR__
// The display's own buffer: the chip has no room for a second one.
Adafruit_SSD1306 display(128, 64, &Wire, -1);
static uint8_t *pages() { return display.getBuffer(); }
static void showPages() { display.display(); }
static void clearPages() { display.clearDisplay(); }
#else
static uint8_t buffer[128 * 8];
static uint8_t *pages() { return buffer; }
static void showPages() {
  PutText("screen 128 64\n");
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x)
      PutPixel((buffer[(y / 8) * 128 + x] >> (y & 7)) & 1);
    PutChar('\n');
  }
}
static void clearPages() { memset(buffer, 0, sizeof buffer); }
void setup();
void loop();
int main() {
  setup();
  loop();
  PutText("end\n");
  return 0;
}
#endif

// Sets the pixel in the SSD1306's pages: 8 rows to a byte, the top row in
// bit 0; a pixel outside the screen is left out.
static void plotInPages(int16_t x, int16_t y, bool dark, void *context) {
  if (!dark) PutText("light pixel plotted\n");
  if (x < 0 || x >= 128 || y < 0 || y >= 64) return;
  static_cast<uint8_t *>(context)[(y / 8) * 128 + x] |=
      static_cast<uint8_t>(1 << (y & 7));
}

static void printShade(int16_t x, int16_t y, uint8_t level, void *) {
  PutNumber(x);
  PutChar(' ');
  PutNumber(y);
  PutChar(' ');
  PutNumber(level);
  PutChar('\n');
}

static void printPen(int16_t pen) {
  PutText("pen ");
  PutNumber(pen);
  PutChar('\n');
}

void setup() {
#ifdef __AVR__
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) PutText("no buffer\n");
#endif
  clearPages();
  printPen(pixtrate_draw_text(textFont, TEXT_X, TEXT_Y, kText, plotInPages,
                              pages()));
  showPages();
  clearPages();
  printPen(pixtrate_draw_text_P(textFont, TEXT_X, TEXT_Y, kTextP, plotInPages,
                                pages()));
  showPages();
  PutText("width ");
  PutNumber(pixtrate_text_width(textFont, kText));
  PutText("\nshaded\n");
  printPen(pixtrate_draw_text_shaded(textFont, TEXT_X, TEXT_Y, kText,
                                     printShade, nullptr));
#ifdef GFX_FONT
  display.clearDisplay();
  display.setFont(&gfxFont);
  display.setTextWrap(false);
  display.setTextColor(SSD1306_WHITE);
  display.setCursor(TEXT_X, TEXT_Y);
  display.print(kLatin1);
  display.display();
#endif
}

void loop() {}

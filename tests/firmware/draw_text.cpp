// SPDX-License-Identifier: MIT
// Draws one text with the pixtrate font of font.h (array `font`) in every
// way pixtrate_image.h offers, on the stand-in SSD1306 of sketch_test.py;
// text_test.py builds it for the simulated ATmega328P with text.h (kText in
// RAM, kTextP in flash, both UTF-8, and the cursor TEXT_X, TEXT_Y) beside
// it, and with -DGFX_FONT also gfx_font.h (GFX font `gfxFont` of the same
// face and size) and kLatin1, the same text for Adafruit GFX. It prints:
//   the screen of pixtrate_draw_text written into the display's own page
//   buffer, then "pen X" (what it returned);
//   the same for pixtrate_draw_text_P;
//   "width W" (pixtrate_text_width);
//   "shaded", one line "X Y LEVEL" a call of pixtrate_draw_text_shaded,
//   "pen X";
//   with GFX_FONT, the screen of the GFX font's print at the same cursor.
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>

#include "font.h"
#include "pixtrate_image.h"
#include "text.h"
#include "text_output.h"
#ifdef GFX_FONT
#include "gfx_font.h"
#endif

Adafruit_SSD1306 display(128, 64, &Wire, -1);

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
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) PutText("no buffer\n");
  uint8_t *pages = display.getBuffer();
  printPen(pixtrate_draw_text(font, TEXT_X, TEXT_Y, kText, plotInPages, pages));
  display.display();
  display.clearDisplay();
  printPen(
      pixtrate_draw_text_P(font, TEXT_X, TEXT_Y, kTextP, plotInPages, pages));
  display.display();
  PutText("width ");
  PutNumber(pixtrate_text_width(font, kText));
  PutText("\nshaded\n");
  printPen(pixtrate_draw_text_shaded(font, TEXT_X, TEXT_Y, kText, printShade,
                                     nullptr));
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

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Writes UTF-8 text on a 128 x 64 SSD1306 display with pixtrate_draw_text,
// which sets each pixel straight in the display's page buffer: a font of any
// characters, drawn by the GFX library's placement rule. Copy
// pixtrate_image.h beside this sketch (it is firmware/pixtrate_image.h in
// Pixtrate's source, /usr/include/pixtrate/pixtrate_image.h with the
// pixtrate-cli package) and make DejaVuSans14px.h beside it from
// DejaVuSans.ttf (Debian's fonts-dejavu-core) with:
//   pixtrate-cli font DejaVuSans.ttf --size 14 --layout pixtrate --chars 32-126 --text "°±½ÄÖÜßäöüΩμ" --header -o DejaVuSans14px.h
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "DejaVuSans14px.h"
#include "pixtrate_image.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

// Sets a pixel in the display's buffer: 8 rows to a byte, the top row in
// bit 0, as the SSD1306 stores them. Text that runs past the edges is cut.
static void plotInPages(int16_t x, int16_t y, bool, void *context) {
  if (x < 0 || x >= 128 || y < 0 || y >= 64) return;
  static_cast<uint8_t *>(context)[(y / 8) * 128 + x] |=
      static_cast<uint8_t>(1 << (y & 7));
}

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  display.clearDisplay();
  uint8_t *pages = display.getBuffer();
  // y is the baseline; each call returns where the pen ended.
  pixtrate_draw_text(DejaVuSans14px, 0, 14, "Grüße, 23 °C", plotInPages, pages);
  pixtrate_draw_text(DejaVuSans14px, 0, 36, "±½ Ωμ, 100 %", plotInPages, pages);
  display.display();
}

void loop() {}

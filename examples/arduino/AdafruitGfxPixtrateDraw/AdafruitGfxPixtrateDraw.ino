// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a picture in Pixtrate's default layout on a 128 x 64 SSD1306 display:
// pixtrate_draw hands every pixel to Adafruit GFX's drawPixel. Copy
// pixtrate_image.h beside this sketch (it is firmware/pixtrate_image.h in
// Pixtrate's source, /usr/include/pixtrate/pixtrate_image.h with the
// pixtrate-cli package) and make logo.h with:
//   pixtrate-cli convert logo.png --header --name logo -o logo.h
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "logo.h"
#include "pixtrate_image.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

// Called by pixtrate_draw for each pixel, with the display as context.
static void plotOnDisplay(int16_t x, int16_t y, bool dark, void *context) {
  static_cast<Adafruit_GFX *>(context)->drawPixel(
      x, y, dark ? SSD1306_WHITE : SSD1306_BLACK);
}

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  display.clearDisplay();
  pixtrate_draw(logo, 0, 0, plotOnDisplay, &display);
  display.display();
}

void loop() {}

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a picture on a 128 x 64 SSD1306 display with Adafruit GFX's
// drawBitmap, which reads the msb-rows layout. Make logo.h beside this
// sketch with:
//   pixtrate-cli convert logo.png --layout msb-rows --header --name logo -o logo.h
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "logo.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  display.clearDisplay();
  display.drawBitmap(0, 0, logo, logo_width, logo_height, SSD1306_WHITE);
  display.display();
}

void loop() {}

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws the two pictures of pictures/ on the display with Adafruit GFX's
// drawBitmap; pixtrate_pictures.py makes pictures.h from them.
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#include <Arduino.h>
#include <Wire.h>

#include "pictures.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  display.clearDisplay();
  display.drawBitmap(0, 0, logo, logo_width, logo_height, SSD1306_WHITE);
  display.drawBitmap(64, 16, ship_small, ship_small_width, ship_small_height,
                     SSD1306_WHITE);
  display.display();
}

void loop() {}

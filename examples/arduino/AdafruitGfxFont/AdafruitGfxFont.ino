// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Prints two lines on a 128 x 64 SSD1306 display with Adafruit GFX in a font
// made from FreeSans.ttf (Debian's fonts-freefont-ttf). Make
// FreeSans9pt7b.h beside this sketch with:
//   pixtrate-cli font FreeSans.ttf --size 9pt --header -o FreeSans9pt7b.h
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "FreeSans9pt7b.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  display.clearDisplay();
  display.setFont(&FreeSans9pt7b);
  display.setTextColor(SSD1306_WHITE);
  display.setCursor(0, 14);  // the cursor is on the baseline
  display.print("Pixtrate fonts\n{42} @ 9pt, gjq|");
  display.display();
}

void loop() {}

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Shows a full-screen picture on a 128 x 64 SSD1306 display by copying it
// into the frame buffer of Adafruit's driver: the pages layout is the
// display's own, so nothing is drawn pixel by pixel. Make splash.h beside
// this sketch with:
//   pixtrate-cli convert splash.png -W 128 -H 64 --dither atkinson --layout pages --header --name splash -o splash.h
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "splash.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

static_assert(splash_width == 128 && splash_height == 64,
              "convert the picture with -W 128 -H 64");

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
  memcpy_P(display.getBuffer(), splash, sizeof splash);
  display.display();
}

void loop() {}

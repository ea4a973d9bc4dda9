// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a picture that is kept packed in flash on a 128 x 64 SSD1306
// display: pixtrate_unpack writes it into RAM once, in Pixtrate's default
// layout, and pixtrate_draw_ram hands every pixel to Adafruit GFX's
// drawPixel. The unpacked picture needs RAM of its own beside the display's
// 1 KB frame buffer, of an Uno's 2 KB: 64 x 32 takes 260 bytes. Copy
// pixtrate_image.h beside this sketch (it is firmware/pixtrate_image.h in
// Pixtrate's source, /usr/include/pixtrate/pixtrate_image.h with the
// pixtrate-cli package) and make logo.h with:
//   pixtrate-cli convert logo.png -W 64 -H 32 --pack --header --name logo -o logo.h
#include <Adafruit_GFX.h>
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "logo.h"
#include "pixtrate_image.h"

#ifndef logo_unpacked_size
#error "convert the picture with --pack"
#endif

Adafruit_SSD1306 display(128, 64, &Wire, -1);

// The picture as pixtrate_draw_ram reads it: its size, then its pixels.
static uint8_t unpackedLogo[logo_unpacked_size];

// Called by pixtrate_draw_ram for each pixel, with the display as context.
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
  if (pixtrate_unpack(logo, unpackedLogo, sizeof unpackedLogo) != 0) {
    // pixtrate_draw would read flash here: the unpacked picture is in RAM.
    pixtrate_draw_ram(unpackedLogo, 0, 0, plotOnDisplay, &display);
  }
  display.display();
}

void loop() {}

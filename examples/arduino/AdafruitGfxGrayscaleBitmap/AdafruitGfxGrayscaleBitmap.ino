// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Shows a picture in 256 brightness levels on Adafruit's 16 x 9 IS31FL3731
// LED matrix with Adafruit GFX's drawGrayscaleBitmap, which reads the grey8
// format: one byte a pixel, 0 dark, row after row. Make logo.h beside this
// sketch with:
//   pixtrate-cli convert logo.png -W 16 -H 9 --format grey8 --header --name logo -o logo.h
#include <Adafruit_GFX.h>
#include <Adafruit_IS31FL3731.h>

#include "logo.h"

Adafruit_IS31FL3731 matrix;

void setup() {
  if (!matrix.begin()) {
    for (;;) {
    }  // no matrix on the I2C bus
  }
  matrix.drawGrayscaleBitmap(0, 0, logo, logo_width, logo_height);
}

void loop() {}

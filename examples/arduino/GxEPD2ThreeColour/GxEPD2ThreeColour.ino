// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Shows a black, white and red picture on a 2.9" 128 x 296 three-colour
// e-paper display (GDEW029Z10) with GxEPD2: one Adafruit GFX drawBitmap for
// each ink, from the two arrays of the black-red format in the msb-rows
// layout that drawBitmap reads. An Uno's RAM holds 16 rows of the screen at
// a time, so GxEPD2 runs the drawing once for every 16 rows (its picture
// loop). For a black, white and yellow display, convert with
// --format black-yellow and draw logo_yellow in GxEPD_YELLOW. Make logo.h
// beside this sketch with:
//   pixtrate-cli convert logo.png --format black-red --layout msb-rows --header --name logo -o logo.h
#include <GxEPD2_3C.h>

#include "logo.h"

// The display's chip select, data/command, reset and busy pins.
GxEPD2_3C<GxEPD2_290c, 16> display(GxEPD2_290c(SS, 9, 8, 7));

void setup() {
  display.init();
  display.setFullWindow();
  display.firstPage();
  do {
    display.fillScreen(GxEPD_WHITE);
    display.drawBitmap(0, 0, logo_black, logo_width, logo_height, GxEPD_BLACK);
    display.drawBitmap(0, 0, logo_red, logo_width, logo_height, GxEPD_RED);
  } while (display.nextPage());
  display.hibernate();
}

void loop() {}

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a picture on a 128 x 64 SSD1306 display with u8g2's drawXBMP, which
// reads the xbm layout. Make logo.h beside this sketch with:
//   pixtrate-cli convert logo.png --layout xbm --header --name logo -o logo.h
#include <U8g2lib.h>
#include <Wire.h>

#include "logo.h"

U8G2_SSD1306_128X64_NONAME_F_HW_I2C u8g2(U8G2_R0, U8X8_PIN_NONE);

void setup() {
  u8g2.begin();
  u8g2.clearBuffer();
  u8g2.drawXBMP(0, 0, logo_width, logo_height, logo);
  u8g2.sendBuffer();
}

void loop() {}

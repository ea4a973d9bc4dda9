// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Prints text in u8g2's four font positions on a 128 x 64 SSD1306 display,
// in a font made from DejaVuSans.ttf (Debian's fonts-dejavu-core) with a
// degree sign and Cyrillic letters past the ASCII ones. Make dejavu12.h
// beside this sketch with:
//   pixtrate-cli font DejaVuSans.ttf --size 12 --layout u8g2 --chars 32-126,0xB0,0x410-0x44F --name dejavu12 --header -o dejavu12.h
#include <U8g2lib.h>
#include <Wire.h>

#include "dejavu12.h"

U8G2_SSD1306_128X64_NONAME_F_HW_I2C u8g2(U8G2_R0, U8X8_PIN_NONE);

void setup() {
  u8g2.begin();
  u8g2.clearBuffer();
  u8g2.setFont(dejavu12);
  u8g2.setFontPosTop();  // y is the top of the capitals
  u8g2.drawUTF8(0, 2, "Top: 23°C");
  u8g2.setFontPosCenter();
  u8g2.drawUTF8(0, 22, "Center: Жук");
  u8g2.setFontPosBaseline();
  u8g2.drawUTF8(0, 40, "Baseline: {gjq|}");
  u8g2.setFontPosBottom();  // y is the bottom of the descenders
  u8g2.drawUTF8(0, 60, "Bottom: Привет");
  u8g2.sendBuffer();
}

void loop() {}

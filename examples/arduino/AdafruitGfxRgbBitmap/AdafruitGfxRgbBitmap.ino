// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a colour picture on a 1.8" 128 x 160 ST7735 TFT with Adafruit GFX's
// drawRGBBitmap, which reads the rgb565 format in its words layout: one
// uint16_t a pixel, row after row. Two bytes a pixel fill flash quickly: a
// 128 x 64 picture takes 16 KB of an Uno's 32 KB. Make logo.h beside this
// sketch with:
//   pixtrate-cli convert logo.png --format rgb565 --header --name logo -o logo.h
#include <Adafruit_GFX.h>
#include <Adafruit_ST7735.h>
#include <SPI.h>

#include "logo.h"

// The display's chip select, reset and data/command pins.
#define TFT_CS 10
#define TFT_RST 9
#define TFT_DC 8

Adafruit_ST7735 tft(TFT_CS, TFT_DC, TFT_RST);

void setup() {
  tft.initR(INITR_BLACKTAB);
  tft.fillScreen(ST77XX_BLACK);
  tft.drawRGBBitmap(0, 0, logo, logo_width, logo_height);
}

void loop() {}

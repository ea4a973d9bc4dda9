// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Shows a picture in 16 grey levels on a 256 x 64 SSD1322 OLED module over
// SPI. The grey4 format holds two pixels a byte, the left one in the high
// four bits, as the controller's display memory does, so each row of the
// picture goes to the display as it is, straight from flash: the Uno keeps
// no frame buffer. The controller addresses columns of 4 pixels, so a row is
// sent padded with black to a multiple of 4, and the picture's left edge
// must be a multiple of 4. Make logo.h (at most 256 x 64) beside this sketch
// with:
//   pixtrate-cli convert logo.png --format grey4 --header --name logo -o logo.h
#include <SPI.h>

#include "logo.h"

// The module's chip select, data/command and reset pins.
const uint8_t kCsPin = 10;
const uint8_t kDcPin = 9;
const uint8_t kResetPin = 8;
// A 256-pixel module shows the controller's columns 28 to 91.
const uint8_t kFirstColumn = 28;

static void sendCommand(uint8_t code) {
  digitalWrite(kDcPin, LOW);
  SPI.transfer(code);
}

static void sendData(uint8_t value) {
  digitalWrite(kDcPin, HIGH);
  SPI.transfer(value);
}

// The bytes sent next fill this rectangle row by row (x and width
// multiples of 4).
static void startWindow(uint16_t x, uint8_t y, uint16_t width,
                        uint8_t height) {
  sendCommand(0x15);  // column addresses, 4 pixels each
  sendData(kFirstColumn + x / 4);
  sendData(kFirstColumn + (x + width) / 4 - 1);
  sendCommand(0x75);  // row addresses
  sendData(y);
  sendData(y + height - 1);
  sendCommand(0x5C);  // write display memory
  digitalWrite(kDcPin, HIGH);
}

static void drawGrey4(uint16_t x, uint8_t y, const uint8_t *picture,
                      uint16_t width, uint8_t height) {
  const uint16_t rowBytes = (width + 1) / 2;
  const uint16_t sentBytes = (width + 3) / 4 * 2;
  startWindow(x, y, 2 * sentBytes, height);
  for (uint8_t row = 0; row < height; ++row) {
    for (uint16_t i = 0; i < sentBytes; ++i) {
      SPI.transfer(i < rowBytes ? pgm_read_byte(picture++) : 0);
    }
  }
}

void setup() {
  pinMode(kCsPin, OUTPUT);
  pinMode(kDcPin, OUTPUT);
  pinMode(kResetPin, OUTPUT);
  SPI.begin();
  SPI.beginTransaction(SPISettings(8000000, MSBFIRST, SPI_MODE0));
  digitalWrite(kCsPin, LOW);
  digitalWrite(kResetPin, LOW);
  delay(1);
  digitalWrite(kResetPin, HIGH);
  delay(10);

  // The clock, contrast and voltages keep the controller's reset values; set
  // them as your module's data sheet recommends.
  sendCommand(0xFD);  // unlock the commands
  sendData(0x12);
  sendCommand(0xA0);  // re-map: 14h puts the left pixel in the high bits
  sendData(0x14);
  sendData(0x11);
  sendCommand(0xCA);  // 64 rows
  sendData(0x3F);
  sendCommand(0xB9);  // linear grey levels
  sendCommand(0xAF);  // display on

  startWindow(0, 0, 256, 64);  // clear the screen
  for (uint16_t i = 0; i < 256 / 2 * 64; ++i) SPI.transfer(0);
  drawGrey4(0, 0, logo, logo_width, logo_height);

  digitalWrite(kCsPin, HIGH);
  SPI.endTransaction();
}

void loop() {}

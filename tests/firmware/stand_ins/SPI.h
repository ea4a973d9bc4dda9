// SPDX-License-Identifier: MIT
// Stand-in for the Arduino SPI library's header, written for sketch_test.py
// from its documented interface: the calls the example sketches make, with
// their real signatures. What transfer sends goes to the device on the
// stand-in bus (digital_pins.cpp).
#ifndef PIXTRATE_STAND_IN_SPI_H_
#define PIXTRATE_STAND_IN_SPI_H_

#include <Arduino.h>

#define LSBFIRST 0
#define MSBFIRST 1
#define SPI_MODE0 0x00
#define SPI_MODE3 0x0C

class SPISettings {
 public:
  SPISettings(uint32_t clock, uint8_t bitOrder, uint8_t dataMode) {
    (void)clock, (void)bitOrder, (void)dataMode;
  }
};

class SPIClass {
 public:
  void begin(void) {}
  void beginTransaction(SPISettings settings) { (void)settings; }
  void endTransaction(void) {}
  uint8_t transfer(uint8_t data);
};

extern SPIClass SPI;

#endif  // PIXTRATE_STAND_IN_SPI_H_

// SPDX-License-Identifier: MIT
// The 256 x 64 SSD1322 OLED module wired to the stand-in Uno (chip select on
// pin 10, data/command on 9, reset on 8): digital_pins.cpp hands it the
// reset pulse and the bytes it receives while selected.
#ifndef PIXTRATE_STAND_IN_SSD1322_MODULE_H_
#define PIXTRATE_STAND_IN_SSD1322_MODULE_H_

#include <stdint.h>

const uint8_t kSsd1322CsPin = 10;
const uint8_t kSsd1322DcPin = 9;
const uint8_t kSsd1322ResetPin = 8;

// The reset pin went high after being held low.
void Ssd1322Reset(void);
// A byte on the bus: a command with the data/command pin low, else data.
void Ssd1322Receive(uint8_t byte, bool data);

#endif  // PIXTRATE_STAND_IN_SSD1322_MODULE_H_

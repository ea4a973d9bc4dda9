// SPDX-License-Identifier: MIT
// The stand-in Uno's digital pins, clock and SPI bus, and what is wired to
// them: the SSD1322 module of ssd1322_module.h.
#include <Arduino.h>
#include <SPI.h>

#include "ssd1322_module.h"
#include "text_output.h"

SPIClass SPI;

namespace {

const uint8_t kPins = 20;
uint8_t levels[kPins];
bool reset_held = false;
unsigned long now_ms = 0;

}  // namespace

void pinMode(uint8_t, uint8_t) {}

void digitalWrite(uint8_t pin, uint8_t val) {
  if (pin >= kPins) return;
  if (pin == kSsd1322ResetPin) {
    if (val == LOW) reset_held = true;
    if (val == HIGH && reset_held) {
      reset_held = false;
      Ssd1322Reset();
    }
  }
  levels[pin] = val;
}

void delay(unsigned long ms) {
  now_ms += ms;
  PutText("delay ");
  PutNumber(static_cast<int32_t>(ms));
  PutChar('\n');
}

unsigned long millis(void) { return now_ms; }

uint8_t SPIClass::transfer(uint8_t data) {
  if (levels[kSsd1322CsPin] == LOW) {
    Ssd1322Receive(data, levels[kSsd1322DcPin] != LOW);
  }
  return 0;
}

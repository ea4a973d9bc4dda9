// SPDX-License-Identifier: MIT
// The stand-in Arduino core: main() runs the sketch's setup() and loop()
// once each, with the UART ready for the displays to print on, then ends the
// simulation.
#include <Arduino.h>
#include <Wire.h>

#include "screen.h"
#include "text_output.h"

TwoWire Wire;

// Called when a pure virtual function is; the Arduino core has one too.
extern "C" void __cxa_pure_virtual(void) {
  PutText("pure virtual call\n");
  EndOutput();
}

void SetScreenPixel(uint8_t *pages, int16_t width, int16_t height, int16_t x,
                    int16_t y, bool lit) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  const uint8_t bit = static_cast<uint8_t>(1 << (y & 7));
  uint8_t &byte = pages[(y / 8) * width + x];
  byte = static_cast<uint8_t>(lit ? byte | bit : byte & ~bit);
}

bool ScreenPixel(const uint8_t *pages, int16_t width, int16_t x, int16_t y) {
  return (pages[(y / 8) * width + x] >> (y & 7)) & 1;
}

void PrintScreen(const uint8_t *pages, int16_t width, int16_t height) {
  PutText("screen ");
  PutNumber(width);
  PutChar(' ');
  PutNumber(height);
  PutChar('\n');
  for (int16_t y = 0; y < height; ++y) {
    for (int16_t x = 0; x < width; ++x) {
      PutPixel(ScreenPixel(pages, width, x, y));
    }
    PutChar('\n');
  }
}

int main(void) {
  StartOutput();
  setup();
  loop();
  PutText("end\n");
  EndOutput();
  return 0;
}

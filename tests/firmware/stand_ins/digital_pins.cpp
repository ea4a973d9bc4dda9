// SPDX-License-Identifier: MIT
// The stand-in Uno's digital pins and SPI bus, and what is wired to them: a
// 256 x 64 SSD1322 OLED module (chip select on pin 10, data/command on 9,
// reset on 8). The module keeps its picture in the controller's memory,
// 480 x 128 pixels of 4 bits; the panel shows columns 28 to 91 of it (each
// column address is 4 pixels, two bytes) and rows 0 to 63. The controller
// is modelled as far as a picture goes into that memory, from its documented
// commands: a reset pulse, the column (15h) and row (75h) address windows
// and the memory write (5Ch), whose data bytes fill the window row after row
// and hold two pixels each, the left one in the high four bits (the nibble
// re-map of the A0h setting 14h). It prints the memory writes
// (memory_output.h, format grey4); other commands are taken and ignored.
#include <Arduino.h>
#include <SPI.h>

#include "memory_output.h"

SPIClass SPI;

namespace {

const uint8_t kCsPin = 10;
const uint8_t kDcPin = 9;
const uint8_t kResetPin = 8;
const uint8_t kPins = 20;
const uint8_t kFirstColumn = 28;

uint8_t levels[kPins];
bool reset_held = false;

struct Ssd1322 {
  uint8_t command = 0;
  uint8_t arguments = 0;
  uint8_t column_start = 0;
  uint8_t column_end = 119;
  uint8_t row_start = 0;
  uint8_t row_end = 127;
  uint16_t row_bytes = 0;
  uint16_t written = 0;
};
Ssd1322 panel;

void Reset(void) {
  panel = Ssd1322();
  PutDisplayStart(256, 64, "grey4");
}

void Command(uint8_t code) {
  panel.command = code;
  panel.arguments = 0;
  if (code == 0x5C) {
    const int16_t columns =
        static_cast<int16_t>(panel.column_end - panel.column_start + 1);
    panel.row_bytes = static_cast<uint16_t>(2 * columns);
    panel.written = 0;
    PutChar('\n');
    PutWindowStart(
        static_cast<int16_t>(4 * (panel.column_start - kFirstColumn)),
        panel.row_start, static_cast<int16_t>(4 * columns),
        static_cast<int16_t>(panel.row_end - panel.row_start + 1));
  }
}

void Data(uint8_t value) {
  const uint8_t argument = panel.arguments++;
  switch (panel.command) {
    case 0x15:
      if (argument == 0) panel.column_start = value;
      if (argument == 1) panel.column_end = value;
      break;
    case 0x75:
      if (argument == 0) panel.row_start = value;
      if (argument == 1) panel.row_end = value;
      break;
    case 0x5C:
      PutHex(value, 2);
      if (++panel.written == panel.row_bytes) {
        PutChar('\n');
        panel.written = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void pinMode(uint8_t, uint8_t) {}

void digitalWrite(uint8_t pin, uint8_t val) {
  if (pin >= kPins) return;
  if (pin == kResetPin) {
    if (val == LOW) reset_held = true;
    if (val == HIGH && reset_held) {
      reset_held = false;
      Reset();
    }
  }
  levels[pin] = val;
}

void delay(unsigned long) {}

uint8_t SPIClass::transfer(uint8_t data) {
  if (levels[kCsPin] == LOW) {
    if (levels[kDcPin] == LOW) {
      Command(data);
    } else {
      Data(data);
    }
  }
  return 0;
}

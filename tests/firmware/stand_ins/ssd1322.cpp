// SPDX-License-Identifier: MIT
// The stand-in SSD1322 module. The controller keeps the picture in its own
// memory, 480 x 128 pixels of 4 bits; a 256 x 64 module shows columns 28 to
// 91 of it (each column address is 4 pixels, two bytes) and rows 0 to 63.
// It is modelled as far as a picture goes into that memory, from the
// controller's documented commands: reset, the column (15h) and row (75h)
// address windows and the memory write (5Ch), whose data bytes fill the
// window row after row and hold two pixels each, the left one in the high
// four bits (the nibble re-map of the A0h setting 14h). The writes are
// printed as display memory (memory_output.h, format grey4); other commands
// are taken and ignored. Command arguments come as data bytes.
#include "memory_output.h"
#include "ssd1322_module.h"

namespace {

const uint8_t kFirstColumn = 28;

struct Controller {
  uint8_t command = 0;
  uint8_t arguments = 0;
  uint8_t column_start = 0;
  uint8_t column_end = 119;
  uint8_t row_start = 0;
  uint8_t row_end = 127;
  uint16_t row_bytes = 0;
  uint16_t written = 0;
};
Controller controller;

void Command(uint8_t code) {
  controller.command = code;
  controller.arguments = 0;
  if (code == 0x5C) {
    const int16_t columns = static_cast<int16_t>(controller.column_end -
                                                 controller.column_start + 1);
    controller.row_bytes = static_cast<uint16_t>(2 * columns);
    controller.written = 0;
    PutChar('\n');
    PutWindowStart(
        static_cast<int16_t>(4 * (controller.column_start - kFirstColumn)),
        controller.row_start, static_cast<int16_t>(4 * columns),
        static_cast<int16_t>(controller.row_end - controller.row_start + 1));
  }
}

void Data(uint8_t value) {
  const uint8_t argument = controller.arguments;
  if (argument < 2) ++controller.arguments;
  switch (controller.command) {
    case 0x15:
      if (argument == 0) controller.column_start = value;
      if (argument == 1) controller.column_end = value;
      break;
    case 0x75:
      if (argument == 0) controller.row_start = value;
      if (argument == 1) controller.row_end = value;
      break;
    case 0x5C:
      PutHex(value, 2);
      if (++controller.written == controller.row_bytes) {
        PutChar('\n');
        controller.written = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void Ssd1322Reset(void) {
  controller = Controller();
  PutDisplayStart(256, 64, "grey4");
}

void Ssd1322Receive(uint8_t byte, bool data) {
  if (data) {
    Data(byte);
  } else {
    Command(byte);
  }
}

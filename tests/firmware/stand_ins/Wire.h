// SPDX-License-Identifier: MIT
// Stand-in for the Arduino I2C library's header: the displays of the stand-in
// libraries print their picture instead of sending it.
#ifndef PIXTRATE_STAND_IN_WIRE_H_
#define PIXTRATE_STAND_IN_WIRE_H_

class TwoWire {
 public:
  void begin(void) {}
};

extern TwoWire Wire;

#endif  // PIXTRATE_STAND_IN_WIRE_H_

// SPDX-License-Identifier: MIT
// Stand-in for the Arduino core's header, written for sketch_test.py: what
// the example sketches use of it, nothing more. The stand-in main()
// (arduino.cpp) runs setup() and loop() once each.
#ifndef PIXTRATE_STAND_IN_ARDUINO_H_
#define PIXTRATE_STAND_IN_ARDUINO_H_

#include <avr/pgmspace.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef uint8_t byte;

void setup(void);
void loop(void);

#endif  // PIXTRATE_STAND_IN_ARDUINO_H_

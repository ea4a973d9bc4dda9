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

// The digital pins (digital_pins.cpp). The chip select pin of the SPI bus,
// as the Uno's core names it.
#define LOW 0x0
#define HIGH 0x1
#define INPUT 0x0
#define OUTPUT 0x1
static const uint8_t SS = 10;
void pinMode(uint8_t pin, uint8_t mode);
void digitalWrite(uint8_t pin, uint8_t val);
// The time is the sum of the delays so far: delay() returns at once, and
// prints "delay MS" so that a test sees how long a sketch waits.
void delay(unsigned long ms);
unsigned long millis(void);

void setup(void);
void loop(void);

#endif  // PIXTRATE_STAND_IN_ARDUINO_H_

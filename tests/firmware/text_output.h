// SPDX-License-Identifier: MIT
/* Text out of a test program: over the UART on an AVR, where simavr shows
 * it, and on standard output elsewhere. StartOutput first, EndOutput last:
 * on an AVR it ends the simulation.
 */
#ifndef PIXTRATE_TESTS_FIRMWARE_TEXT_OUTPUT_H_
#define PIXTRATE_TESTS_FIRMWARE_TEXT_OUTPUT_H_

#include <stdbool.h>
#include <stdint.h>

#ifdef __AVR__
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#else
#include <stdio.h>
#endif

#ifdef __AVR__
static inline void StartOutput(void) {
  /* 2 Mbit/s, the fastest rate at 16 MHz, to keep the simulation short. */
  UCSR0A = _BV(U2X0);
  UBRR0 = 0;
  UCSR0B = _BV(TXEN0);
}

/* Polls UDRE0 only. simavr sleeps a microsecond on every read of UCSR0A
 * while TXC0 is clear, so this never clears TXC0: it stays set from the first
 * character on. */
static inline void PutChar(char c) {
  while (!(UCSR0A & _BV(UDRE0))) {
  }
  UDR0 = (uint8_t)c;
}

/* simavr ends the simulation when the processor sleeps with interrupts off.
 * The idle sleep mode keeps the USART running, so the last character still
 * leaves it. */
static inline void EndOutput(void) {
  while (!(UCSR0A & _BV(UDRE0))) {
  }
  cli();
  sleep_enable();
  sleep_cpu();
}
#else
static inline void StartOutput(void) {}
static inline void PutChar(char c) { putchar(c); }
static inline void EndOutput(void) { fflush(stdout); }
#endif

static inline void PutText(const char *text) {
  while (*text != '\0') PutChar(*text++);
}

static inline void PutNumber(int32_t value) {
  char digits[12];
  uint8_t count = 0;
  uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  if (value < 0) PutChar('-');
  do {
    digits[count++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count != 0) PutChar(digits[--count]);
}

static inline void PutPixel(bool dark) { PutChar(dark ? '#' : '-'); }

#endif /* PIXTRATE_TESTS_FIRMWARE_TEXT_OUTPUT_H_ */

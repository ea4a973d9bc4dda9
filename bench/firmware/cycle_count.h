/* SPDX-License-Identifier: MIT */
/* Counts processor cycles on an ATmega328P in simavr, for the benchmarks
 * that measure firmware/pixtrate_image.h: timer 1 counts every cycle, its
 * overflows an interrupt, and the results go out on the serial port. */
#ifndef PIXTRATE_BENCH_CYCLE_COUNT_H_
#define PIXTRATE_BENCH_CYCLE_COUNT_H_

#include <avr/interrupt.h>
#include <avr/io.h>
#include <stdint.h>

static volatile uint16_t overflows;

ISR(TIMER1_OVF_vect) { ++overflows; }

static void StartCount(void) {
  TCCR1B = 0;
  TCNT1 = 0;
  overflows = 0;
  TIFR1 = _BV(TOV1);
  TCCR1B = _BV(CS10); /* no prescaler: one count per cycle */
}

static uint32_t StopCount(void) {
  uint16_t count;
  uint16_t high;
  cli();
  count = TCNT1;
  high = overflows;
  /* An overflow that happened after the last interrupt was taken. */
  if ((TIFR1 & _BV(TOV1)) && count < 0x8000) ++high;
  TCCR1B = 0;
  sei();
  return ((uint32_t)high << 16) | count;
}

static void PutChar(char c) {
  while (!(UCSR0A & _BV(UDRE0))) {
  }
  UDR0 = (uint8_t)c;
}

/* Starts the serial port and the timer's overflow interrupt, and returns
 * what a measurement of nothing counts, to take off every measurement. */
static uint32_t StartCounting(void) {
  UCSR0A = _BV(U2X0);
  UBRR0 = 0;
  UCSR0B = _BV(TXEN0);
  TIMSK1 = _BV(TOIE1);
  sei();
  StartCount();
  return StopCount();
}

#endif /* PIXTRATE_BENCH_CYCLE_COUNT_H_ */

/* SPDX-License-Identifier: MIT */
/* Copyright (c) 2026 The Pixtrate developers */
/* Puts two pictures into the frame buffer of a 128 x 64 SSD1306 display on
 * an ATmega328P: the splash screen, copied in as it is (it is converted in
 * the display's own layout, pages), and the logo drawn over it with
 * pixtrate_draw (the default layout). Sending the buffer to the display is
 * left out: it depends on how the display is wired.
 *
 * `make` or CMake makes logo.h and splash.h from pictures/, and makes a
 * header again when its picture changes. */
#include <avr/pgmspace.h>
#include <stdbool.h>
#include <stdint.h>

#include "logo.h"
#include "pixtrate_image.h"
#include "splash.h"

#define SCREEN_WIDTH 128
#define SCREEN_HEIGHT 64

/* Eight rows to a byte, the top one in bit 0, as the SSD1306 stores them. */
static uint8_t frame[SCREEN_WIDTH * SCREEN_HEIGHT / 8];

static void Plot(int16_t x, int16_t y, bool dark, void *context) {
  uint8_t *buffer = (uint8_t *)context;
  uint8_t bit;
  if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return;
  bit = (uint8_t)(1 << (y & 7));
  if (dark) {
    buffer[(y / 8) * SCREEN_WIDTH + x] |= bit;
  } else {
    buffer[(y / 8) * SCREEN_WIDTH + x] &= (uint8_t)~bit;
  }
}

int main(void) {
  memcpy_P(frame, splash, sizeof splash);
  pixtrate_draw(logo, (int16_t)(SCREEN_WIDTH - pixtrate_width(logo) - 4), 4,
                Plot, frame);
  /* Send frame to the display here. */
  for (;;) {
  }
}

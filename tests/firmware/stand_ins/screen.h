// SPDX-License-Identifier: MIT
// What the stand-in displays show: their frame buffer, 8 rows to a byte with
// the top row in bit 0 as SSD1306 controllers and the Arduboy store it,
// printed as "screen W H" and H rows of W pixels ('#' lit, '-' dark).
#ifndef PIXTRATE_STAND_IN_SCREEN_H_
#define PIXTRATE_STAND_IN_SCREEN_H_

#include <stdint.h>

void SetScreenPixel(uint8_t *pages, int16_t width, int16_t height, int16_t x,
                    int16_t y, bool lit);
bool ScreenPixel(const uint8_t *pages, int16_t width, int16_t x, int16_t y);
void PrintScreen(const uint8_t *pages, int16_t width, int16_t height);

#endif  // PIXTRATE_STAND_IN_SCREEN_H_

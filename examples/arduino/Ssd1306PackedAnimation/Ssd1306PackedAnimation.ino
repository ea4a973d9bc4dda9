// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Plays an animated GIF on a 128 x 64 SSD1306 display. Each frame is kept
// packed in flash and unpacked straight into the frame buffer of Adafruit's
// driver, in the pages layout that is the display's own, then shown for the
// frame's delay. A frame of simple drawings packs to about a tenth of the
// 1 KB it takes as it is, so many more fit an Uno's 32 KB of flash (dithered
// photos pack less well). Copy pixtrate_image.h beside this sketch
// (it is firmware/pixtrate_image.h in Pixtrate's source,
// /usr/include/pixtrate/pixtrate_image.h with the pixtrate-cli package) and
// make animation.h with:
//   pixtrate-cli convert animation.gif -W 128 -H 64 --frames --pack --layout pages --header --name animation -o animation.h
#include <Adafruit_SSD1306.h>
#include <Wire.h>

#include "animation.h"
#include "pixtrate_image.h"

Adafruit_SSD1306 display(128, 64, &Wire, -1);

const uint16_t kScreenBytes = 128 * 64 / 8;

static_assert(animation_0_width == 128 && animation_0_height == 64,
              "convert the animation with -W 128 -H 64");
#ifndef animation_0_unpacked_size
#error "convert the animation with --pack"
#endif

void setup() {
  if (!display.begin(SSD1306_SWITCHCAPVCC, 0x3C)) {
    for (;;) {
    }  // no display, or no memory for its buffer
  }
}

void loop() {
  for (uint16_t i = 0; i < animation_frame_count; ++i) {
    const unsigned long start = millis();
    const uint8_t *frame =
        static_cast<const uint8_t *>(pgm_read_ptr(&animation_frames[i]));
    if (pixtrate_unpack(frame, display.getBuffer(), kScreenBytes) == 0) {
      return;  // not a packed 128 x 64 frame
    }
    display.display();
    // The delay counts from when the frame began: sending 1 KB over I2C
    // takes about 25 ms of it.
    const unsigned long shown = millis() - start;
    const uint16_t wait = pgm_read_word(&animation_delays_ms[i]);
    if (shown < wait) delay(wait - shown);
  }
}

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Pixtrate developers
// Draws a picture on the Arduboy with Sprites::drawOverwrite, which reads
// the sprite layout (each side at most 255 pixels). Make ship.h beside this
// sketch with:
//   pixtrate-cli convert ship.png --layout sprite --header --name ship -o ship.h
#include <Arduboy2.h>

#include "ship.h"

Arduboy2 arduboy;

void setup() {
  arduboy.begin();
  arduboy.setFrameRate(30);
}

void loop() {
  if (!arduboy.nextFrame()) return;
  arduboy.clear();
  Sprites::drawOverwrite(0, 0, ship, 0);
  arduboy.display();
}

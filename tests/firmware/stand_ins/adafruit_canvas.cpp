// SPDX-License-Identifier: MIT
// The stand-in Adafruit GFX's grey and colour bitmap calls and its 8- and
// 16-bit canvases. The bitmaps hold one value a pixel, row after row, as the
// library documents them; each pixel goes through drawPixel, so the display
// (or canvas) clips and stores it.
#include <Adafruit_GFX.h>

void Adafruit_GFX::drawGrayscaleBitmap(int16_t x, int16_t y,
                                       const uint8_t bitmap[], int16_t w,
                                       int16_t h) {
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                pgm_read_byte(&bitmap[static_cast<int32_t>(j) * w + i]));
    }
  }
}

void Adafruit_GFX::drawGrayscaleBitmap(int16_t x, int16_t y, uint8_t *bitmap,
                                       int16_t w, int16_t h) {
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                bitmap[static_cast<int32_t>(j) * w + i]);
    }
  }
}

void Adafruit_GFX::drawRGBBitmap(int16_t x, int16_t y, const uint16_t bitmap[],
                                 int16_t w, int16_t h) {
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                pgm_read_word(&bitmap[static_cast<int32_t>(j) * w + i]));
    }
  }
}

void Adafruit_GFX::drawRGBBitmap(int16_t x, int16_t y, uint16_t *bitmap,
                                 int16_t w, int16_t h) {
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j),
                bitmap[static_cast<int32_t>(j) * w + i]);
    }
  }
}

void Adafruit_GFX::fillScreen(uint16_t color) {
  for (int16_t y = 0; y < _height; ++y) {
    for (int16_t x = 0; x < _width; ++x) drawPixel(x, y, color);
  }
}

namespace {

size_t Pixels(int16_t w, int16_t h) {
  return static_cast<size_t>(w) * static_cast<size_t>(h);
}

bool Inside(const Adafruit_GFX &canvas, int16_t x, int16_t y) {
  return x >= 0 && x < canvas.width() && y >= 0 && y < canvas.height();
}

}  // namespace

GFXcanvas8::GFXcanvas8(uint16_t w, uint16_t h)
    : Adafruit_GFX(static_cast<int16_t>(w), static_cast<int16_t>(h)),
      buffer(static_cast<uint8_t *>(malloc(Pixels(_width, _height)))) {
  if (buffer != nullptr) memset(buffer, 0, Pixels(_width, _height));
}

GFXcanvas8::~GFXcanvas8(void) { free(buffer); }

void GFXcanvas8::drawPixel(int16_t x, int16_t y, uint16_t color) {
  if (buffer == nullptr || !Inside(*this, x, y)) return;
  buffer[static_cast<size_t>(y) * static_cast<size_t>(_width) +
         static_cast<size_t>(x)] = static_cast<uint8_t>(color);
}

void GFXcanvas8::fillScreen(uint16_t color) {
  if (buffer != nullptr) {
    memset(buffer, static_cast<uint8_t>(color), Pixels(_width, _height));
  }
}

GFXcanvas16::GFXcanvas16(uint16_t w, uint16_t h)
    : Adafruit_GFX(static_cast<int16_t>(w), static_cast<int16_t>(h)),
      buffer(static_cast<uint16_t *>(
          malloc(Pixels(_width, _height) * sizeof(uint16_t)))) {
  fillScreen(0);
}

GFXcanvas16::~GFXcanvas16(void) { free(buffer); }

void GFXcanvas16::drawPixel(int16_t x, int16_t y, uint16_t color) {
  if (buffer == nullptr || !Inside(*this, x, y)) return;
  buffer[static_cast<size_t>(y) * static_cast<size_t>(_width) +
         static_cast<size_t>(x)] = color;
}

void GFXcanvas16::fillScreen(uint16_t color) {
  if (buffer == nullptr) return;
  for (size_t i = 0; i < Pixels(_width, _height); ++i) buffer[i] = color;
}

// SPDX-License-Identifier: MIT
/* Draws converted pictures of the grey, colour and three-colour formats the
 * way their users' code does, into frame buffers on the chip, and prints the
 * buffers as display memory (memory_output.h) for format_test.py, which
 * compares every pixel with `pixtrate-cli read` of the same array. One macro
 * a picture, each placing it kLeft pixels (the row copies: 4, a whole byte)
 * and kTop rows into a display with a margin on every side:
 *   DRAW_GREY8(name)       Adafruit GFX drawGrayscaleBitmap from PROGMEM into
 *                          a GFXcanvas8
 *   DRAW_GREY8_RAM(name)   the same, the RAM overload (--storage const)
 *   DRAW_RGB565(name)      drawRGBBitmap from PROGMEM into a GFXcanvas16
 *   DRAW_RGB565_RAM(name)  the same, the RAM overload
 *   COPY_GREY4(name)       rows copied into a 4-bit frame buffer, two pixels
 *                          a byte, the left one in the high bits (SSD1322,
 *                          SSD1327)
 *   COPY_GREY2(name)       rows copied into a 2-bit frame buffer, the first
 *                          pixel in the high bits (four-grey e-paper)
 *   DRAW_BLACK_RED(name), DRAW_BLACK_YELLOW(name)
 *                          drawBitmap of NAME_black in black, then of the ink
 *                          array in red or yellow, into a three-colour canvas
 * An ATmega328P's 2 KB of RAM hold no whole display of these formats, so each
 * is drawn in bands of kBand rows, as the paged drivers of e-paper and OLED
 * displays draw: the picture is drawn once per band, shifted up by the
 * band's top, and the band keeps only its own rows. Before every band the
 * buffer is filled with a background colour, so pixels written outside the
 * picture show.
 *
 * Built by format_test.py for the simulated ATmega328P with the stand-in
 * Arduino core and Adafruit GFX (stand_ins/), -DPICTURE_FILE='"pictures.h"'
 * and -DPICTURES='DRAW_GREY8(noise13) DRAW_GREY8(photo) ...'. Each picture
 * prints
 *   display W H FORMAT
 *   picture NAME X Y BACKGROUND
 * then its bands as windows.
 */
#include <Adafruit_GFX.h>
#include <Arduino.h>

#include "memory_output.h"
#include PICTURE_FILE

namespace {

const int16_t kLeft = 3;
const int16_t kTop = 2;
const int16_t kRight = 3;
const int16_t kBottom = 2;
const int16_t kBand = 8;

// Backgrounds no picture pixel is likely to share by chance at every place a
// wrong write would go.
const uint16_t kGrey8Background = 0xA5;
const uint16_t kRgb565Background = 0xF81F;  // magenta
const uint16_t kGrey4Background = 0x9;
const uint16_t kGrey2Background = 0x2;

// The colours three-colour e-paper libraries take, as RGB565 values.
const uint16_t kWhite = 0xFFFF;
const uint16_t kBlack = 0x0000;
const uint16_t kRed = 0xF800;
const uint16_t kYellow = 0xFFE0;

// A frame buffer of kBits a pixel, rows padded to whole bytes, the first
// pixel of each byte in its high bits.
template <uint8_t kBits>
class PackedFrame {
 public:
  PackedFrame(int16_t width, int16_t rows)
      : rows_(rows),
        row_bytes_(static_cast<uint16_t>((width * kBits + 7) / 8)),
        bytes_(static_cast<uint8_t *>(malloc(row_bytes_ * rows))) {}
  ~PackedFrame() { free(bytes_); }
  bool Allocated() const { return bytes_ != nullptr; }

  void Fill(uint16_t value) {
    uint8_t pattern = 0;
    for (uint8_t bit = 0; bit < 8; bit += kBits) {
      pattern = static_cast<uint8_t>(pattern << kBits | value);
    }
    memset(bytes_, pattern, row_bytes_ * rows_);
  }

  uint16_t Stored(int16_t x, int16_t y) const {
    const uint16_t bit = static_cast<uint16_t>(x * kBits);
    const uint8_t byte = bytes_[y * row_bytes_ + bit / 8];
    return static_cast<uint8_t>(byte >> (8 - kBits - bit % 8) & kMask);
  }

  // Copies a picture's rows from flash as a driver copies a picture into its
  // frame buffer: whole bytes, so x * kBits must be a multiple of 8; rows
  // outside the buffer are left out. Where the picture's width does not fill
  // its last byte, the rest of that byte is padding, and the frame's own
  // pixels there are kept.
  void CopyRows(const uint8_t *picture, int16_t x, int16_t y, uint16_t width,
                uint16_t height) {
    const uint16_t picture_row_bytes =
        static_cast<uint16_t>((width * kBits + 7u) / 8u);
    const uint8_t used_bits = static_cast<uint8_t>(width * kBits % 8u);
    const uint8_t last_mask =
        used_bits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00 >> used_bits);
    for (uint16_t j = 0; j < height; ++j) {
      const int16_t row = static_cast<int16_t>(y + j);
      if (row < 0 || row >= rows_) continue;
      const uint8_t *from = picture + j * picture_row_bytes;
      uint8_t *to = bytes_ + row * row_bytes_ + x * kBits / 8;
      memcpy_P(to, from, picture_row_bytes - 1u);
      const uint8_t last = pgm_read_byte(from + picture_row_bytes - 1u);
      uint8_t &kept = to[picture_row_bytes - 1u];
      kept = static_cast<uint8_t>((last & last_mask) | (kept & ~last_mask));
    }
  }

 private:
  static const uint8_t kMask = (1u << kBits) - 1u;
  int16_t rows_;
  uint16_t row_bytes_;
  uint8_t *bytes_;
};

// What the three-colour e-paper libraries keep: a black and an ink plane of
// one bit a pixel. White clears both, black sets the black one, any other
// colour the ink.
class ThreeColourCanvas : public Adafruit_GFX {
 public:
  ThreeColourCanvas(int16_t width, int16_t rows)
      : Adafruit_GFX(width, rows),
        row_bytes_(static_cast<uint16_t>((width + 7) / 8)),
        black_(static_cast<uint8_t *>(malloc(2u * row_bytes_ * rows))),
        ink_(black_ == nullptr ? nullptr : black_ + row_bytes_ * rows) {}
  ~ThreeColourCanvas() { free(black_); }
  bool Allocated() const { return black_ != nullptr; }

  void drawPixel(int16_t x, int16_t y, uint16_t color) override {
    if (x < 0 || x >= _width || y < 0 || y >= _height) return;
    const uint16_t i = static_cast<uint16_t>(y * row_bytes_ + x / 8);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    const bool black = color == kBlack;
    const bool ink = color != kBlack && color != kWhite;
    black_[i] =
        static_cast<uint8_t>(black ? black_[i] | bit : black_[i] & ~bit);
    ink_[i] = static_cast<uint8_t>(ink ? ink_[i] | bit : ink_[i] & ~bit);
  }

  void Fill(uint16_t color) { fillScreen(color); }

  // 0 white, 1 black, 2 ink.
  uint16_t Stored(int16_t x, int16_t y) const {
    const uint16_t i = static_cast<uint16_t>(y * row_bytes_ + x / 8);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    return (ink_[i] & bit) ? 2 : (black_[i] & bit) ? 1 : 0;
  }

 private:
  uint16_t row_bytes_;
  uint8_t *black_;
  uint8_t *ink_;
};

// The library canvases with what ShowInBands asks of every band: whether
// its buffer was allocated, filling it, and the value one pixel holds.
class Grey8Band : public GFXcanvas8 {
 public:
  using GFXcanvas8::GFXcanvas8;
  bool Allocated() const { return getBuffer() != nullptr; }
  void Fill(uint16_t value) { fillScreen(value); }
  uint16_t Stored(int16_t x, int16_t y) const {
    return getBuffer()[y * _width + x];
  }
};

class Rgb565Band : public GFXcanvas16 {
 public:
  using GFXcanvas16::GFXcanvas16;
  bool Allocated() const { return getBuffer() != nullptr; }
  void Fill(uint16_t value) { fillScreen(value); }
  uint16_t Stored(int16_t x, int16_t y) const {
    return getBuffer()[y * _width + x];
  }
};

// Draws the picture (draw(band, left, top)) on a display of its size plus
// the margins, band by band, and prints each band; `background` is the
// colour the band is filled with first, as stored, printed with `digits`
// hexadecimal digits a pixel.
template <typename Band, typename Draw>
void ShowInBands(const char *name, const char *format, uint8_t digits,
                 int16_t left, uint16_t width, uint16_t height,
                 uint16_t background, uint16_t stored_background, Draw draw) {
  const int16_t display_width = static_cast<int16_t>(left + width + kRight);
  const int16_t display_height = static_cast<int16_t>(kTop + height + kBottom);
  PutDisplayStart(display_width, display_height, format);
  PutText("picture ");
  PutText(name);
  PutChar(' ');
  PutNumber(left);
  PutChar(' ');
  PutNumber(kTop);
  PutChar(' ');
  PutHex(stored_background, digits);
  PutChar('\n');
  Band band(display_width, kBand);
  if (!band.Allocated()) {
    PutText("no memory for a band\n");
    return;
  }
  for (int16_t top = 0; top < display_height; top += kBand) {
    band.Fill(background);
    draw(band, left, static_cast<int16_t>(kTop - top));
    const int16_t rows = display_height - top < kBand
                             ? static_cast<int16_t>(display_height - top)
                             : kBand;
    PutWindowStart(0, top, display_width, rows);
    for (int16_t y = 0; y < rows; ++y) {
      for (int16_t x = 0; x < display_width; ++x) {
        PutHex(band.Stored(x, y), digits);
      }
      PutChar('\n');
    }
  }
}

}  // namespace

#define DRAW_GREY8(name)                                                       \
  ShowInBands<Grey8Band>(                                                      \
      #name, "grey8", 2, kLeft, name##_width, name##_height, kGrey8Background, \
      kGrey8Background, [](Grey8Band &canvas, int16_t x, int16_t y) {          \
        canvas.drawGrayscaleBitmap(x, y, name, name##_width, name##_height);   \
      });
// The RAM overloads take a pointer to non-const data (they only read it).
#define DRAW_GREY8_RAM(name)                                                   \
  ShowInBands<Grey8Band>(                                                      \
      #name, "grey8", 2, kLeft, name##_width, name##_height, kGrey8Background, \
      kGrey8Background, [](Grey8Band &canvas, int16_t x, int16_t y) {          \
        canvas.drawGrayscaleBitmap(x, y, const_cast<uint8_t *>(name),          \
                                   name##_width, name##_height);               \
      });
#define DRAW_RGB565(name)                                                      \
  ShowInBands<Rgb565Band>(#name, "rgb565", 4, kLeft, name##_width,             \
                          name##_height, kRgb565Background, kRgb565Background, \
                          [](Rgb565Band &canvas, int16_t x, int16_t y) {       \
                            canvas.drawRGBBitmap(x, y, name, name##_width,     \
                                                 name##_height);               \
                          });
#define DRAW_RGB565_RAM(name)                                                  \
  ShowInBands<Rgb565Band>(#name, "rgb565", 4, kLeft, name##_width,             \
                          name##_height, kRgb565Background, kRgb565Background, \
                          [](Rgb565Band &canvas, int16_t x, int16_t y) {       \
                            canvas.drawRGBBitmap(x, y,                         \
                                                 const_cast<uint16_t *>(name), \
                                                 name##_width, name##_height); \
                          });
// Byte-aligned columns: 4 for grey4 (two pixels a byte), 4 for grey2 (four).
#define COPY_GREY4(name)                                                   \
  ShowInBands<PackedFrame<4> >(                                            \
      #name, "grey4", 1, 4, name##_width, name##_height, kGrey4Background, \
      kGrey4Background, [](PackedFrame<4> &frame, int16_t x, int16_t y) {  \
        frame.CopyRows(name, x, y, name##_width, name##_height);           \
      });
#define COPY_GREY2(name)                                                   \
  ShowInBands<PackedFrame<2> >(                                            \
      #name, "grey2", 1, 4, name##_width, name##_height, kGrey2Background, \
      kGrey2Background, [](PackedFrame<2> &frame, int16_t x, int16_t y) {  \
        frame.CopyRows(name, x, y, name##_width, name##_height);           \
      });
// E-paper starts white; 0 is white as stored.
#define DRAW_PLANES(name, format, ink_array, ink)                             \
  ShowInBands<ThreeColourCanvas>(                                             \
      #name, format, 1, kLeft, name##_width, name##_height, kWhite, 0,        \
      [](ThreeColourCanvas &canvas, int16_t x, int16_t y) {                   \
        canvas.drawBitmap(x, y, name##_black, name##_width, name##_height,    \
                          kBlack);                                            \
        canvas.drawBitmap(x, y, ink_array, name##_width, name##_height, ink); \
      });
#define DRAW_BLACK_RED(name) DRAW_PLANES(name, "black-red", name##_red, kRed)
#define DRAW_BLACK_YELLOW(name) \
  DRAW_PLANES(name, "black-yellow", name##_yellow, kYellow)

void setup(void) { PICTURES }

void loop(void) {}

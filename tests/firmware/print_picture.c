/* SPDX-License-Identifier: MIT */
/* Prints converted pictures as text rows: those in the default layout read
 * back through pixtrate_is_dark and pixtrate_draw, those in the other layouts
 * through the byte and bit their display libraries read (layout_pixels.h).
 * On an AVR it prints over the UART (run it in simavr), elsewhere on standard
 * output. reader_test.py builds it for each case, as C and as C++, and
 * compares what it prints with the pictures themselves.
 *
 * Build with -DPICTURE_FILE='"picture.h"' (the converted code), and
 * -DPICTURES='PRINT_PIXTRATE(imageData) PRINT_XBM(logo) ...' naming the
 * arrays to print, in order, each with its layout (default
 * PRINT_PIXTRATE(imageData)); optionally -DDRAW_LEFT=n -DDRAW_TOP=n, and
 * -DPIXTRATE_IMAGE_IN_RAM for pictures stored as plain const arrays, and
 * -DUNPACK_TO_RAM for packed pictures in the default layout: each is
 * unpacked into RAM by pixtrate_unpack and read there by the _ram twins, as
 * a program that keeps its pictures packed in flash draws them.
 *
 * What it prints, one line each ('#' dark, '-' light; no '.', which simavr
 * shows in place of a line break), for each picture:
 *   picture NAME
 *   size W H
 * then in the default layout:
 *   is_dark
 *   H + 1 rows of W + 1 pixels: the last column and row lie outside
 *   far P P P P   -- (65535, 0), (0, 65535), (65535, 65535), (W, 65535)
 *   draw LEFT TOP
 *   H rows of W pixels in the order plot was called
 *   order ok | order wrong from call N
 * (with -DUNPACK_TO_RAM each picture after a line "unpacked N": the number
 * of bytes pixtrate_unpack wrote)
 * and in the other layouts:
 *   rows
 *   H rows of W pixels
 * and at the very end:
 *   end
 */
#include <stdbool.h>
#include <stdint.h>

#ifdef __AVR__
#include <avr/pgmspace.h>
#else
#define PROGMEM
#endif

#include "layout_pixels.h"
#include "pixtrate_image.h"
#include "text_output.h"
#include PICTURE_FILE

#ifndef PICTURES
#define PICTURES PRINT_PIXTRATE(imageData)
#endif
/* A build prints the pictures of one layout and leaves the other printer
 * unused. */
#define MAYBE_UNUSED __attribute__((unused))

#ifndef DRAW_LEFT
#define DRAW_LEFT -3
#endif
#ifndef DRAW_TOP
#define DRAW_TOP 7
#endif

/* Where the next plot call should land, and whether every call so far did. */
struct DrawCheck {
  uint16_t width;
  uint16_t column;
  int16_t next_x;
  int16_t next_y;
  uint32_t calls;
  uint32_t first_wrong;
  bool in_order;
};

MAYBE_UNUSED static void PlotPixel(int16_t x, int16_t y, bool dark,
                                   void *context) {
  struct DrawCheck *check = (struct DrawCheck *)context;
  if (check->in_order && (x != check->next_x || y != check->next_y)) {
    check->in_order = false;
    check->first_wrong = check->calls;
  }
  ++check->calls;
  PutPixel(dark);
  if (++check->column == check->width) {
    PutChar('\n');
    check->column = 0;
    check->next_x = DRAW_LEFT;
    ++check->next_y;
  } else {
    ++check->next_x;
  }
}

static void PutPictureStart(const char *name, uint16_t width, uint16_t height) {
  PutText("picture ");
  PutText(name);
  PutText("\nsize ");
  PutNumber(width);
  PutChar(' ');
  PutNumber(height);
  PutChar('\n');
}

/* The functions that read the default layout: those that read where the
 * build keeps arrays, or their _ram twins. */
struct Readers {
  uint16_t (*width)(const uint8_t *image);
  uint16_t (*height)(const uint8_t *image);
  bool (*is_dark)(const uint8_t *image, uint16_t x, uint16_t y);
  void (*draw)(const uint8_t *image, int16_t left, int16_t top,
               pixtrate_plot_fn plot, void *context);
};
MAYBE_UNUSED static const struct Readers kWhereBuilt = {
    pixtrate_width, pixtrate_height, pixtrate_is_dark, pixtrate_draw};
MAYBE_UNUSED static const struct Readers kInRam = {
    pixtrate_width_ram, pixtrate_height_ram, pixtrate_is_dark_ram,
    pixtrate_draw_ram};

MAYBE_UNUSED static void PrintPixtrate(const char *name, const uint8_t *image,
                                       const struct Readers *read) {
  const uint16_t width = read->width(image);
  const uint16_t height = read->height(image);
  struct DrawCheck check = {0, 0, DRAW_LEFT, DRAW_TOP, 0, 0, true};
  uint16_t x;
  uint16_t y;

  PutPictureStart(name, width, height);
  PutText("is_dark\n");
  for (y = 0; y <= height; ++y) {
    for (x = 0; x <= width; ++x) PutPixel(read->is_dark(image, x, y));
    PutChar('\n');
  }
  PutText("far ");
  PutPixel(read->is_dark(image, 65535u, 0));
  PutPixel(read->is_dark(image, 0, 65535u));
  PutPixel(read->is_dark(image, 65535u, 65535u));
  PutPixel(read->is_dark(image, width, 65535u));

  PutText("\ndraw ");
  PutNumber(DRAW_LEFT);
  PutChar(' ');
  PutNumber(DRAW_TOP);
  PutChar('\n');
  check.width = width;
  read->draw(image, DRAW_LEFT, DRAW_TOP, PlotPixel, &check);
  if (check.in_order) {
    PutText("order ok\n");
  } else {
    PutText("order wrong from call ");
    PutNumber((int32_t)check.first_wrong);
    PutChar('\n');
  }
}

/* `packed` unpacked into `out`, which holds exactly what it unpacks to,
 * then read there. */
MAYBE_UNUSED static void PrintUnpacked(const char *name, const uint8_t *packed,
                                       uint8_t *out, uint16_t capacity) {
  PutText("unpacked ");
  PutNumber(pixtrate_unpack(packed, out, capacity));
  PutChar('\n');
  PrintPixtrate(name, out, &kInRam);
}

typedef bool (*PixelReader)(const uint8_t *bitmap, uint16_t width, uint16_t x,
                            uint16_t y);

MAYBE_UNUSED static void PrintRows(const char *name, const uint8_t *bitmap,
                                   uint16_t width, uint16_t height,
                                   PixelReader is_dark) {
  uint16_t x;
  uint16_t y;
  PutPictureStart(name, width, height);
  PutText("rows\n");
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) PutPixel(is_dark(bitmap, width, x, y));
    PutChar('\n');
  }
}

/* The layouts without a size header take theirs from the NAME_width and
 * NAME_height lines; a sprite from its first two bytes. */
#ifdef UNPACK_TO_RAM
#define PRINT_PIXTRATE(name)                                    \
  {                                                             \
    static uint8_t unpacked[name##_unpacked_size];              \
    PrintUnpacked(#name, name, unpacked, name##_unpacked_size); \
  }
#else
#define PRINT_PIXTRATE(name) PrintPixtrate(#name, name, &kWhereBuilt);
#endif
#define PRINT_XBM(name) \
  PrintRows(#name, name, name##_width, name##_height, XbmPixel);
#define PRINT_MSB_ROWS(name) \
  PrintRows(#name, name, name##_width, name##_height, MsbRowsPixel);
#define PRINT_PAGES(name) \
  PrintRows(#name, name, name##_width, name##_height, PagesPixel);
#define PRINT_SPRITE(name)                                             \
  PrintRows(#name, name + 2, LAYOUT_BYTE(name), LAYOUT_BYTE(name + 1), \
            PagesPixel);

int main(void) {
  StartOutput();
  PICTURES
  PutText("end\n");
  EndOutput();
  return 0;
}

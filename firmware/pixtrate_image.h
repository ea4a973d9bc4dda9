/* SPDX-License-Identifier: MIT
 *
 * Copyright (c) 2026 The Pixtrate developers
 *
 * Permission is hereby granted, free of charge, to any person obtaining a
 * copy of this software and associated documentation files (the "Software"),
 * to deal in the Software without restriction, including without limitation
 * the rights to use, copy, modify, merge, publish, distribute, sublicense,
 * and/or sell copies of the Software, and to permit persons to whom the
 * Software is furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in
 * all copies or substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 * IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 * FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 * AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 * LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
 * FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
 * DEALINGS IN THE SOFTWARE.
 */
/* Reads a picture made by `pixtrate-cli convert` in its default layout: the
 * width and the height as little-endian 16-bit values, then every pixel in
 * reading order as one continuous stream of bits (pixel x + W*y in bit
 * (x + W*y) mod 8 of data byte (x + W*y) / 8), 1 = dark. Rows are not padded,
 * which is why the usual display libraries cannot draw this layout directly.
 *
 * C99 and C++ alike; header-only; no allocation. On AVR the array is read
 * from flash with pgm_read_byte/pgm_read_word, as `PROGMEM` places it; define
 * PIXTRATE_IMAGE_IN_RAM before including this header when the array is a
 * plain `const` array in memory. On every other target reads are plain.
 * The `_ram` twins (pixtrate_draw_ram, pixtrate_width_ram, ...) read RAM
 * whatever the build, so a program keeps its pictures packed in flash and
 * draws what pixtrate_unpack wrote into RAM.
 *
 *   #include "pixtrate_image.h"
 *   #include "logo.h"
 *
 *   static void Plot(int16_t x, int16_t y, bool dark, void *context) {
 *     if (dark) SetPixel(x, y);  // a display library's pixel call
 *   }
 *   ...
 *   pixtrate_draw(imageData, left, top, Plot, context);
 */
#ifndef PIXTRATE_IMAGE_H_
#define PIXTRATE_IMAGE_H_

#include <stdbool.h>
#include <stdint.h>

/* Casts that C++ builds with -Wold-style-cast accept too. */
#ifdef __cplusplus
#define PIXTRATE_IMAGE_CAST_(type, value) static_cast<type>(value)
#else
#define PIXTRATE_IMAGE_CAST_(type, value) ((type)(value))
#endif

/* Texts given to pixtrate_draw_text_P are in flash whatever the build. */
#if defined(__AVR__)
#include <avr/pgmspace.h>
#endif
#if defined(__AVR__) && !defined(PIXTRATE_IMAGE_IN_RAM)
#define PIXTRATE_IMAGE_IN_FLASH_ 1
#else
#define PIXTRATE_IMAGE_IN_FLASH_ 0
#endif

/* The reading functions share one body each, told by a constant `in_ram`
 * whether to read the array from RAM or where the build keeps arrays. The
 * body is always inlined, so each function compiles to the reads it makes
 * and nothing decides between them while it runs. */
#if defined(__GNUC__)
#define PIXTRATE_IMAGE_INLINE_ static inline __attribute__((always_inline))
#else
#define PIXTRATE_IMAGE_INLINE_ static inline
#endif

PIXTRATE_IMAGE_INLINE_ uint8_t pixtrate_byte_(const uint8_t *address,
                                              bool in_ram) {
#if PIXTRATE_IMAGE_IN_FLASH_
  if (!in_ram) return pgm_read_byte(address);
#else
  (void)in_ram;
#endif
  return *address;
}

/* Byte by byte from RAM, so that the size header needs neither alignment
 * nor a little-endian host. */
PIXTRATE_IMAGE_INLINE_ uint16_t pixtrate_word_(const uint8_t *address,
                                               bool in_ram) {
#if PIXTRATE_IMAGE_IN_FLASH_
  if (!in_ram) return pgm_read_word(address);
#else
  (void)in_ram;
#endif
  return PIXTRATE_IMAGE_CAST_(uint16_t, address[0] | address[1] << 8);
}

#define PIXTRATE_IMAGE_BYTE_(address) pixtrate_byte_(address, false)
#define PIXTRATE_IMAGE_WORD_(address) pixtrate_word_(address, false)

/* Called by pixtrate_draw once per pixel with the pixel's place on the
 * display and whether it is dark. */
typedef void (*pixtrate_plot_fn)(int16_t x, int16_t y, bool dark,
                                 void *context);

/* False for any place outside the picture, so a caller may probe beyond its
 * edges without reading past the end of the array. */
PIXTRATE_IMAGE_INLINE_ bool pixtrate_is_dark_(const uint8_t *image, uint16_t x,
                                              uint16_t y, bool in_ram) {
  const uint16_t width = pixtrate_word_(image, in_ram);
  uint32_t pixel;
  if (x >= width || y >= pixtrate_word_(image + 2, in_ram)) return false;
  /* Up to 65535 * 65535 pixels: the product needs 32 bits. */
  pixel = PIXTRATE_IMAGE_CAST_(uint32_t, y) * width + x;
  return (pixtrate_byte_(image + 4 + (pixel >> 3), in_ram) >> (pixel & 7)) & 1;
}

/* Calls plot for every pixel in reading order, the top-left pixel at (left,
 * top), reading each byte of the array once. Places are computed modulo
 * 2^16 and handed over as int16_t, the type display libraries take. */
PIXTRATE_IMAGE_INLINE_ void pixtrate_draw_(const uint8_t *image, int16_t left,
                                           int16_t top, pixtrate_plot_fn plot,
                                           void *context, bool in_ram) {
  const uint16_t width = pixtrate_word_(image, in_ram);
  const uint8_t *next = image + 4;
  /* The bits of the last byte read that are still to be drawn, lowest
   * first; `pending` counts them. Rows share bytes, so both carry over from
   * one row to the next. */
  uint8_t bits = 0;
  uint8_t pending = 0;
  uint16_t rows = pixtrate_word_(image + 2, in_ram);
  uint16_t y = PIXTRATE_IMAGE_CAST_(uint16_t, top);
  if (width == 0) return;
  for (; rows != 0; --rows, ++y) {
    uint16_t x = PIXTRATE_IMAGE_CAST_(uint16_t, left);
    uint16_t columns = width;
    do {
      if (pending == 0) {
        bits = pixtrate_byte_(next, in_ram);
        ++next;
        pending = 8;
      }
      plot(PIXTRATE_IMAGE_CAST_(int16_t, x), PIXTRATE_IMAGE_CAST_(int16_t, y),
           (bits & 1) != 0, context);
      bits = PIXTRATE_IMAGE_CAST_(uint8_t, bits >> 1);
      --pending;
      ++x;
    } while (--columns != 0);
  }
}

/* The array where the build keeps arrays: flash on AVR (PROGMEM), RAM under
 * PIXTRATE_IMAGE_IN_RAM and on every other processor. */
static inline uint16_t pixtrate_width(const uint8_t *image) {
  return pixtrate_word_(image, false);
}

static inline uint16_t pixtrate_height(const uint8_t *image) {
  return pixtrate_word_(image + 2, false);
}

static inline bool pixtrate_is_dark(const uint8_t *image, uint16_t x,
                                    uint16_t y) {
  return pixtrate_is_dark_(image, x, y, false);
}

static inline void pixtrate_draw(const uint8_t *image, int16_t left,
                                 int16_t top, pixtrate_plot_fn plot,
                                 void *context) {
  pixtrate_draw_(image, left, top, plot, context, false);
}

/* The same for an array in RAM whatever the build: one that pixtrate_unpack
 * wrote there, or one the program made. */
static inline uint16_t pixtrate_width_ram(const uint8_t *image) {
  return pixtrate_word_(image, true);
}

static inline uint16_t pixtrate_height_ram(const uint8_t *image) {
  return pixtrate_word_(image + 2, true);
}

static inline bool pixtrate_is_dark_ram(const uint8_t *image, uint16_t x,
                                        uint16_t y) {
  return pixtrate_is_dark_(image, x, y, true);
}

static inline void pixtrate_draw_ram(const uint8_t *image, int16_t left,
                                     int16_t top, pixtrate_plot_fn plot,
                                     void *context) {
  pixtrate_draw_(image, left, top, plot, context, true);
}

/* Packed arrays (`pixtrate-cli convert --pack`; "Packed arrays" in the
 * README describes the stream): 0x00 0xC5, a form byte, the unpacked length
 * and a body. pixtrate_unpack reads the body front to back and copies
 * repeated bytes from what it has already written, so it needs no memory
 * but `out` and a few bytes of stack. On AVR its loop is written in
 * assembly (define PIXTRATE_UNPACK_PORTABLE to use the C loop there too);
 * everywhere else it is the C loop below. */

/* The number of bytes `packed` unpacks to; 0 when it is not a packed array
 * (or unpacks to more than 65535 bytes: forms 0xA2 and 0xA3, with a 32-bit
 * length, are for the host). */
static inline uint16_t pixtrate_unpacked_size(const uint8_t *packed) {
  if (PIXTRATE_IMAGE_BYTE_(packed) != 0x00 ||
      PIXTRATE_IMAGE_BYTE_(packed + 1) != 0xC5 ||
      (PIXTRATE_IMAGE_BYTE_(packed + 2) & 0xFE) != 0xA0) {
    return 0;
  }
  return PIXTRATE_IMAGE_WORD_(packed + 3);
}

#if defined(__AVR__) && defined(__AVR_HAVE_LPMX__) && \
    defined(__AVR_HAVE_MOVW__) && !defined(PIXTRATE_UNPACK_PORTABLE)
#if PIXTRATE_IMAGE_IN_FLASH_
#define PIXTRATE_UNPACK_LOAD_ "lpm"
#else
#define PIXTRATE_UNPACK_LOAD_ "ld"
#endif
/* The next control bit into the carry. `bits` holds the control bits not
 * yet used, at the top, then a 1 that marks their end; when only that 1 is
 * left, the next byte of the stream becomes the control byte and the 1
 * moves in below it. */
#define PIXTRATE_UNPACK_BIT_           \
  "lsl %[bits]\n\t"                    \
  "brne .+4\n\t" PIXTRATE_UNPACK_LOAD_ \
  " %[bits], Z+\n\t"                   \
  "rol %[bits]\n\t"

/* Writes the `length` bytes of the packed body at `in` to `out`; 0 when
 * the body is corrupt. Z reads the stream, X writes; `step` says what the
 * number just read is for: 0 literals, 1 a repeat, 2 a new distance's
 * high part, 3 the count of a copy from it; at the end it is the result. */
static inline uint8_t pixtrate_unpack_body_(const uint8_t *in, uint8_t *out,
                                            uint16_t length) {
  /* Read and written by the assembly, so that it has a register of its own
   * rather than sharing X, which starts with the same value. */
  const uint8_t *start = out;
  uint16_t left = length;
  uint16_t distance = 1;
  uint16_t count;
  uint8_t bits = 0x80;
  uint8_t step;
  __asm__ volatile(
      /* After a copy, and at the start: 0 literals, 1 a new distance. */
      "10:\n\t" PIXTRATE_UNPACK_BIT_
      "brcs 12f\n\t"
      "ldi %[step], 0\n\t"
      "rjmp 20f\n"
      /* After literals: 0 a repeat of the last distance, 1 a new one. */
      "11:\n\t" PIXTRATE_UNPACK_BIT_
      "brcs 12f\n\t"
      "ldi %[step], 1\n\t"
      "rjmp 20f\n"
      "12:\n\t"
      "ldi %[step], 2\n"
      /* A number: 1, then while a 1 bit comes, the next bit below. */
      "20:\n\t"
      "ldi %A[count], 1\n\t"
      "ldi %B[count], 0\n"
      "21:\n\t" PIXTRATE_UNPACK_BIT_ "brcc 22f\n\t" PIXTRATE_UNPACK_BIT_
      "rol %A[count]\n\t"
      "rol %B[count]\n\t"
      "brcc 21b\n\t"
      "rjmp 91f\n"
      "22:\n\t"
      "cpi %[step], 1\n\t"
      "brlo 40f\n\t"
      "breq 50f\n\t"
      "cpi %[step], 3\n\t"
      "breq 30f\n\t"
      "movw %A[distance], %A[count]\n\t"
      "ldi %[step], 3\n\t"
      "rjmp 20b\n"
      /* A copy from a new distance: the count less one, then the
       * distance's lowest 4 bits below its high part, which is 1 more than
       * it is. */
      "30:\n\t"
      "adiw %A[count], 1\n\t"
      "breq 91f\n\t"
      "ldi %[step], 4\n"
      "31:\n\t" PIXTRATE_UNPACK_BIT_
      "rol %A[distance]\n\t"
      "rol %B[distance]\n\t"
      "brcs 91f\n\t"
      "dec %[step]\n\t"
      "brne 31b\n\t"
      "subi %A[distance], 15\n\t"
      "sbc %B[distance], __zero_reg__\n\t"
      "rjmp 50f\n"
      /* Literals: bytes of the stream. */
      "40:\n\t"
      "sub %A[left], %A[count]\n\t"
      "sbc %B[left], %B[count]\n\t"
      "brlo 91f\n"
      "41:\n\t" PIXTRATE_UNPACK_LOAD_
      " __tmp_reg__, Z+\n\t"
      "st X+, __tmp_reg__\n\t"
      "sbiw %A[count], 1\n\t"
      "brne 41b\n\t"
      "cp %A[left], __zero_reg__\n\t"
      "cpc %B[left], __zero_reg__\n\t"
      "breq 90f\n\t"
      "rjmp 11b\n"
      /* A copy of bytes written before, one at a time, as it may overlap
       * what it writes; Z waits on the stack meanwhile. */
      "50:\n\t"
      "sub %A[left], %A[count]\n\t"
      "sbc %B[left], %B[count]\n\t"
      "brlo 91f\n\t"
      "push r30\n\t"
      "push r31\n\t"
      "movw r30, r26\n\t"
      "sub r30, %A[start]\n\t"
      "sbc r31, %B[start]\n\t"
      "cp r30, %A[distance]\n\t"
      "cpc r31, %B[distance]\n\t"
      "brlo 52f\n\t"
      "movw r30, r26\n\t"
      "sub r30, %A[distance]\n\t"
      "sbc r31, %B[distance]\n"
      "51:\n\t"
      "ld __tmp_reg__, Z+\n\t"
      "st X+, __tmp_reg__\n\t"
      "sbiw %A[count], 1\n\t"
      "brne 51b\n\t"
      "pop r31\n\t"
      "pop r30\n\t"
      "cp %A[left], __zero_reg__\n\t"
      "cpc %B[left], __zero_reg__\n\t"
      "breq 90f\n\t"
      "rjmp 10b\n"
      /* More bytes back than written. */
      "52:\n\t"
      "pop r31\n\t"
      "pop r30\n"
      "91:\n\t"
      "ldi %[step], 0\n\t"
      "rjmp 92f\n"
      "90:\n\t"
      "ldi %[step], 1\n"
      "92:\n"
      : [in] "+z"(in), [out] "+x"(out), [left] "+r"(left),
        [distance] "+d"(distance), [count] "=&w"(count), [bits] "+r"(bits),
        [step] "=&d"(step), [start] "+r"(start)
      :
      : "memory");
  return step;
}
#else
/* Steps to the next control bit, `mask` in `bits`; when `mask` runs out,
 * the next byte of the stream becomes the control byte. */
#define PIXTRATE_UNPACK_NEXT_BIT_(bits, mask, in)        \
  do {                                                   \
    (mask) = PIXTRATE_IMAGE_CAST_(uint8_t, (mask) >> 1); \
    if ((mask) == 0) {                                   \
      (bits) = PIXTRATE_IMAGE_BYTE_(in);                 \
      ++(in);                                            \
      (mask) = 0x80;                                     \
    }                                                    \
  } while (0)

/* A number: 1, then while a 1 bit comes, the next bit below the others.
 * 0 when it does not fit in 16 bits. */
#define PIXTRATE_UNPACK_NUMBER_(number, bits, mask, in)                \
  do {                                                                 \
    (number) = 1;                                                      \
    for (;;) {                                                         \
      PIXTRATE_UNPACK_NEXT_BIT_(bits, mask, in);                       \
      if (((bits) & (mask)) == 0) break;                               \
      if ((number)&0x8000u) {                                          \
        (number) = 0;                                                  \
        break;                                                         \
      }                                                                \
      PIXTRATE_UNPACK_NEXT_BIT_(bits, mask, in);                       \
      (number) = PIXTRATE_IMAGE_CAST_(                                 \
          uint16_t, (number) << 1 | (((bits) & (mask)) != 0 ? 1 : 0)); \
    }                                                                  \
  } while (0)

/* Writes the `length` bytes of the packed body at `in` to `out`; 0 when
 * the body is corrupt. */
static inline uint8_t pixtrate_unpack_body_(const uint8_t *in, uint8_t *out,
                                            uint16_t length) {
  const uint8_t *const start = out;
  uint16_t left = length;
  uint16_t distance = 1;
  uint8_t bits = 0;
  uint8_t mask = 1;
  bool after_literals = false;
  while (left != 0) {
    uint16_t count;
    bool fresh;
    PIXTRATE_UNPACK_NEXT_BIT_(bits, mask, in);
    fresh = (bits & mask) != 0;
    if (fresh) {
      /* The high part (1 more than it is), the count less one, then the
       * lowest 4 bits. */
      uint16_t high;
      uint8_t low;
      PIXTRATE_UNPACK_NUMBER_(high, bits, mask, in);
      if (high == 0 || high > 4095) return 0;
      PIXTRATE_UNPACK_NUMBER_(count, bits, mask, in);
      if (count == 0 || count == 0xFFFFu) return 0;
      ++count;
      distance = high;
      for (low = 0; low < 4; ++low) {
        PIXTRATE_UNPACK_NEXT_BIT_(bits, mask, in);
        distance = PIXTRATE_IMAGE_CAST_(
            uint16_t, distance << 1 | ((bits & mask) != 0 ? 1 : 0));
      }
      distance = PIXTRATE_IMAGE_CAST_(uint16_t, distance - 15);
    } else {
      PIXTRATE_UNPACK_NUMBER_(count, bits, mask, in);
      if (count == 0) return 0;
    }
    if (count > left) return 0;
    left = PIXTRATE_IMAGE_CAST_(uint16_t, left - count);
    if (!fresh && !after_literals) {
      after_literals = true;
      do {
        *out++ = PIXTRATE_IMAGE_BYTE_(in);
        ++in;
      } while (--count != 0);
    } else {
      const uint8_t *from;
      if (distance > PIXTRATE_IMAGE_CAST_(uint16_t, out - start)) return 0;
      from = out - distance;
      after_literals = false;
      /* One byte at a time: the copy may overlap what it writes. */
      do {
        *out++ = *from++;
      } while (--count != 0);
    }
  }
  return 1;
}
#endif

/* Unpacks `packed` into `out` and returns the number of bytes written: all
 * of them, or 0 when `packed` is not a packed array, is corrupt, or unpacks
 * to more than `capacity` bytes. Nothing is ever written past
 * out[capacity - 1]; when 0 comes back, what `out` holds is undefined. The
 * body has no length of its own: a cut-off array is read past its end. */
static inline uint16_t pixtrate_unpack(const uint8_t *packed, uint8_t *out,
                                       uint16_t capacity) {
  const uint16_t length = pixtrate_unpacked_size(packed);
  const uint8_t *in = packed + 5;
  uint16_t left = length;
  if (length == 0 || length > capacity) return 0;
  if ((PIXTRATE_IMAGE_BYTE_(packed + 2) & 1) == 0) {
    return pixtrate_unpack_body_(in, out, length) ? length : 0;
  }
  /* Stored: the bytes as they are. */
  do {
    *out++ = PIXTRATE_IMAGE_BYTE_(in);
    ++in;
  } while (--left != 0);
  return length;
}

/* Fonts made by `pixtrate-cli font --layout pixtrate` (docs/font-format.md
 * in Pixtrate's source describes every byte): any Unicode codes, one bit a
 * pixel (mono) or 2, 4 or 8 (grey2, grey4, grey8). A font is read where
 * the build keeps arrays, as pictures are: flash on AVR (PROGMEM), RAM under
 * PIXTRATE_IMAGE_IN_RAM and on every other processor. A text is UTF-8 in
 * RAM (pixtrate_draw_text_P: in flash on AVR) and ends with its 0 byte.
 *
 * Glyphs are placed as Adafruit GFX places the glyphs of its fonts: `y` is
 * the baseline, the pen starts at `x` and moves by each glyph's advance, so
 * a pixtrate font and a GFX font of the same face and size light the same
 * pixels. A code the font lacks draws nothing and leaves the pen where it
 * is; bytes that are no valid UTF-8 are skipped. There are no line breaks:
 * a program draws each line at its own baseline (the font's line height is
 * its byte 1: pgm_read_byte(font + 1) on AVR). Only the glyphs' ink is
 * drawn, so text lies over what is already there.
 *
 *   static void Plot(int16_t x, int16_t y, bool dark, void *context) {
 *     SetPixel(x, y);  // dark is always true here
 *   }
 *   ...
 *   int16_t end = pixtrate_draw_text(FreeSans9pt, 0, 14, "Hello", Plot, 0);
 */

/* Called by pixtrate_draw_text_shaded for each pixel of a glyph that holds
 * ink, with its level: 1 .. 2^depth - 1 (full ink), never 0. */
typedef void (*pixtrate_shade_fn)(int16_t x, int16_t y, uint8_t level,
                                  void *context);

PIXTRATE_IMAGE_INLINE_ uint8_t pixtrate_text_byte_(const char *text,
                                                   bool in_flash) {
#if defined(__AVR__)
  if (in_flash) {
    return pgm_read_byte(text);
  }
#else
  (void)in_flash;
#endif
  return PIXTRATE_IMAGE_CAST_(uint8_t, *text);
}

/* The code that starts at *text, stepping over it; for a byte that starts
 * no valid UTF-8 sequence (a stray continuation byte, an overlong form, a
 * surrogate, past U+10FFFF, cut short), 0xFFFFFFFF, stepping over that byte
 * alone: the bytes after it are read again as a start. Never reads past a
 * 0 byte, which is no continuation byte. */
static inline uint32_t pixtrate_next_code_(const char **text, bool in_flash) {
  const char *at = *text;
  const uint8_t lead = pixtrate_text_byte_(at, in_flash);
  uint8_t more, low = 0x80, high = 0xBF;
  uint32_t code;
  ++*text;
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return 0xFFFFFFFFu;
  if (lead < 0xE0) {
    more = 1;
    code = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    more = 2;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;  /* overlong below that */
    if (lead == 0xED) high = 0x9F; /* surrogates above that */
  } else {
    more = 3;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F; /* past U+10FFFF above that */
  }
  do {
    const uint8_t next = pixtrate_text_byte_(++at, in_flash);
    if (next < low || next > high) return 0xFFFFFFFFu;
    low = 0x80;
    high = 0xBF;
    code = code << 6 | (next & 0x3Fu);
  } while (--more != 0);
  *text = at + 1;
  return code;
}

/* The glyph entry of `code`, or null when the font lacks it. The ranges
 * are ascending, so the walk ends at the first one past the code; the
 * first range usually holds ASCII. */
static inline const uint8_t *pixtrate_glyph_(const uint8_t *font,
                                             uint32_t code) {
  uint16_t ranges = PIXTRATE_IMAGE_WORD_(font + 2);
  const uint8_t *range = font + 6;
  uint16_t index = 0;
  for (; ranges != 0; --ranges, range += 5) {
    const uint32_t start =
        PIXTRATE_IMAGE_WORD_(range) |
        PIXTRATE_IMAGE_CAST_(uint32_t, PIXTRATE_IMAGE_BYTE_(range + 2)) << 16;
    const uint16_t count = PIXTRATE_IMAGE_WORD_(range + 3);
    if (code < start) return 0;
    if (code - start < count) {
      index = PIXTRATE_IMAGE_CAST_(uint16_t, index + (code - start));
      return font + 6 + 5u * PIXTRATE_IMAGE_WORD_(font + 2) + 7u * index;
    }
    index = PIXTRATE_IMAGE_CAST_(uint16_t, index + count);
  }
  return 0;
}

/* Hands each pixel of the glyph that holds ink to `shade`, or as dark to
 * `plot` when there is no `shade`. Places are computed modulo 2^16. */
static inline void pixtrate_draw_glyph_(const uint8_t *font,
                                        const uint8_t *glyph, uint16_t pen,
                                        int16_t y, pixtrate_plot_fn plot,
                                        pixtrate_shade_fn shade,
                                        void *context) {
  const uint8_t depth = PIXTRATE_IMAGE_BYTE_(font);
  const uint8_t width = PIXTRATE_IMAGE_BYTE_(glyph + 2);
  uint8_t rows = PIXTRATE_IMAGE_BYTE_(glyph + 3);
  /* left and top are stored as int8: their sign is taken by hand so that
   * every sum stays unsigned, modulo 2^16, with a 16-bit int too. */
  const uint8_t left = PIXTRATE_IMAGE_BYTE_(glyph + 4);
  const uint8_t top = PIXTRATE_IMAGE_BYTE_(glyph + 5);
  const uint16_t first_column =
      PIXTRATE_IMAGE_CAST_(uint16_t, pen + left - ((left & 0x80) ? 256u : 0u));
  uint16_t row =
      PIXTRATE_IMAGE_CAST_(uint16_t, PIXTRATE_IMAGE_CAST_(uint16_t, y) + 1u -
                                         top + ((top & 0x80) ? 256u : 0u));
  const uint8_t *next = font + 6 + 5u * PIXTRATE_IMAGE_WORD_(font + 2) +
                        7u * PIXTRATE_IMAGE_WORD_(font + 4) +
                        PIXTRATE_IMAGE_WORD_(glyph);
  /* The bits of the last byte read still to be drawn, at its top; `pending`
   * counts them. Rows share bytes, so both carry over. */
  uint8_t bits = 0;
  uint8_t pending = 0;
  if (width == 0) return;
  for (; rows != 0; --rows, ++row) {
    uint16_t column = first_column;
    uint8_t columns = width;
    do {
      uint8_t level;
      if (pending == 0) {
        bits = PIXTRATE_IMAGE_BYTE_(next);
        ++next;
        pending = 8;
      }
      level = PIXTRATE_IMAGE_CAST_(uint8_t, bits >> (8 - depth));
      bits = PIXTRATE_IMAGE_CAST_(uint8_t, bits << depth);
      pending = PIXTRATE_IMAGE_CAST_(uint8_t, pending - depth);
      if (level != 0) {
        if (shade != 0) {
          shade(PIXTRATE_IMAGE_CAST_(int16_t, column),
                PIXTRATE_IMAGE_CAST_(int16_t, row), level, context);
        } else {
          plot(PIXTRATE_IMAGE_CAST_(int16_t, column),
               PIXTRATE_IMAGE_CAST_(int16_t, row), true, context);
        }
      }
      ++column;
    } while (--columns != 0);
  }
}

/* One body for every text function: draws with `plot` or `shade`, or
 * only measures when both are null, and returns the pen's x after the
 * text. */
static inline int16_t pixtrate_text_(const uint8_t *font, int16_t x, int16_t y,
                                     const char *text, bool text_in_flash,
                                     pixtrate_plot_fn plot,
                                     pixtrate_shade_fn shade, void *context) {
  uint16_t pen = PIXTRATE_IMAGE_CAST_(uint16_t, x);
  while (pixtrate_text_byte_(text, text_in_flash) != 0) {
    const uint8_t *glyph =
        pixtrate_glyph_(font, pixtrate_next_code_(&text, text_in_flash));
    if (glyph == 0) continue;
    if (plot != 0 || shade != 0) {
      pixtrate_draw_glyph_(font, glyph, pen, y, plot, shade, context);
    }
    pen = PIXTRATE_IMAGE_CAST_(uint16_t, pen + PIXTRATE_IMAGE_BYTE_(glyph + 6));
  }
  return PIXTRATE_IMAGE_CAST_(int16_t, pen);
}

/* Draws `utf8` with its pen at (x, y), y the baseline: every pixel of a
 * glyph that holds ink (any level above 0) goes to plot as dark. Returns
 * the pen's x after the text, where the next text would go on. */
static inline int16_t pixtrate_draw_text(const uint8_t *font, int16_t x,
                                         int16_t y, const char *utf8,
                                         pixtrate_plot_fn plot, void *context) {
  return pixtrate_text_(font, x, y, utf8, false, plot, 0, context);
}

/* The same for a text in flash on AVR (PSTR("...") or a PROGMEM array);
 * elsewhere the same as pixtrate_draw_text. */
static inline int16_t pixtrate_draw_text_P(const uint8_t *font, int16_t x,
                                           int16_t y, const char *utf8,
                                           pixtrate_plot_fn plot,
                                           void *context) {
  return pixtrate_text_(font, x, y, utf8, true, plot, 0, context);
}

/* Draws `utf8` as pixtrate_draw_text does, handing shade each pixel that
 * holds ink with its level, 1 .. 2^depth - 1, for displays of grey levels
 * or for blending with what is beneath; 0 (paper) is never handed over. */
static inline int16_t pixtrate_draw_text_shaded(const uint8_t *font, int16_t x,
                                                int16_t y, const char *utf8,
                                                pixtrate_shade_fn shade,
                                                void *context) {
  return pixtrate_text_(font, x, y, utf8, false, 0, shade, context);
}

/* How far the pen moves over `utf8`: the sum of its glyphs' advances. */
static inline uint16_t pixtrate_text_width(const uint8_t *font,
                                           const char *utf8) {
  return PIXTRATE_IMAGE_CAST_(uint16_t,
                              pixtrate_text_(font, 0, 0, utf8, false, 0, 0, 0));
}

#endif /* PIXTRATE_IMAGE_H_ */

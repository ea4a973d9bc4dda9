/* SPDX-License-Identifier: MIT */
/* Unpacks packed arrays with pixtrate_unpack and prints what it wrote, on an
 * AVR over the UART (run it in simavr), elsewhere on standard output.
 * unpack_test.py and unpack_formats_test.py build it for each case, as C and
 * as C++, and compare what it prints with the raw arrays.
 *
 * Build with -DARRAY_FILE='"arrays.h"', a file that defines ARRAYS as a list
 * of ROW(name, capacity) entries and the arrays they name (PROGMEM on an
 * AVR unless PIXTRATE_IMAGE_IN_RAM), and -DBUFFER_SIZE=n, at least the
 * largest capacity.
 *
 * For each row, one line each:
 *   array NAME
 *   size N          pixtrate_unpacked_size
 *   unpack N        pixtrate_unpack into CAPACITY bytes
 *   bytes HEX       the N bytes written (nothing when N is 0)
 *   guard ok        or "guard broken": a byte past CAPACITY was written
 *   short N         pixtrate_unpack into CAPACITY - 1 bytes (rows with a
 *   guard ok        capacity of 1 or more)
 * and at the very end:
 *   end
 */
#include <stdint.h>

#ifdef __AVR__
#include <avr/pgmspace.h>
#else
#define PROGMEM
#endif

#include "pixtrate_image.h"
#include "text_output.h"
#include ARRAY_FILE

#define GUARD 16
#define FILL 0xA5

#ifdef __AVR__
/* The names stay in flash: a few hundred of them would fill the RAM. */
#define NAME_TEXT(text) PSTR(text)
static void PutName(const char *name) {
  char c;
  while ((c = (char)pgm_read_byte(name)) != '\0') {
    PutChar(c);
    ++name;
  }
}
#else
#define NAME_TEXT(text) (text)
#define PutName PutText
#endif

static uint8_t buffer[BUFFER_SIZE + GUARD];

static void PutHex(uint8_t byte) {
  static const char digits[] = "0123456789ABCDEF";
  PutChar(digits[byte >> 4]);
  PutChar(digits[byte & 15]);
}

/* Unpacks into `capacity` bytes of a buffer full of FILL and says whether
 * the bytes after them still hold it. */
static uint16_t UnpackInto(const uint8_t *packed, uint16_t capacity,
                           uint8_t *guard_ok) {
  uint16_t i;
  uint16_t written;
  for (i = 0; i < BUFFER_SIZE + GUARD; ++i) buffer[i] = FILL;
  written = pixtrate_unpack(packed, buffer, capacity);
  *guard_ok = 1;
  for (i = capacity; i < capacity + GUARD; ++i) {
    if (buffer[i] != FILL) *guard_ok = 0;
  }
  return written;
}

static void PutGuard(uint8_t guard_ok) {
  PutText(guard_ok ? "guard ok\n" : "guard broken\n");
}

static void Check(const char *name, const uint8_t *packed, uint16_t capacity) {
  uint8_t guard_ok;
  uint16_t written;
  uint16_t i;
  PutText("array ");
  PutName(name);
  PutText("\nsize ");
  PutNumber(pixtrate_unpacked_size(packed));
  written = UnpackInto(packed, capacity, &guard_ok);
  PutText("\nunpack ");
  PutNumber(written);
  PutText("\nbytes ");
  for (i = 0; i < written; ++i) PutHex(buffer[i]);
  PutChar('\n');
  PutGuard(guard_ok);
  if (capacity != 0) {
    written = UnpackInto(packed, (uint16_t)(capacity - 1), &guard_ok);
    PutText("short ");
    PutNumber(written);
    PutChar('\n');
    PutGuard(guard_ok);
  }
}

#define ROW(name, capacity) Check(NAME_TEXT(#name), name, capacity);

int main(void) {
  StartOutput();
  ARRAYS
  PutText("end\n");
  EndOutput();
  return 0;
}

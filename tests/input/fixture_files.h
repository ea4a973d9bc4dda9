// SPDX-License-Identifier: MIT
// Builders for small BMP and TGA files, shared by the tests of the readers,
// the loader and the CLI and by the input benchmarks. No test framework is
// needed to use them.
#ifndef PIXTRATE_TESTS_INPUT_FIXTURE_FILES_H_
#define PIXTRATE_TESTS_INPUT_FIXTURE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/color.h"

namespace pixtrate::testing {

using Bytes = std::vector<uint8_t>;

// Little-endian appenders.
void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);

// The fields of a BMP file; a fixture names only those that matter to it.
struct BmpFields {
  int header = 40;  // 12 for the OS/2 core header
  int width = 1;
  int height = 1;  // negative: top-down
  int bpp = 24;
  uint32_t compression = 0;
  int planes = 1;
  std::vector<ColorValue> palette;
  std::vector<uint32_t> masks;  // after a 40-byte header, else inside it
  uint32_t colours_used = 0;
  Bytes pixels;  // as stored, rows padded
  // Where the pixels start (0: right after the palette; a gap is zeros),
  // and the file's size in its header and on disk (0: what it holds).
  uint32_t pixel_offset = 0;
  uint32_t file_size = 0;
};
Bytes MakeBmp(const BmpFields& fields);

// The 18-byte TGA header.
Bytes TgaHeader(int type, int width, int height, int depth, int descriptor,
                int id_length = 0, int map_length = 0, int map_entry = 0);

// The header followed by `rest` (ID field, colour map, pixels).
Bytes With(Bytes header, const Bytes& rest);

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_INPUT_FIXTURE_FILES_H_

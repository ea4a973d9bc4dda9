// SPDX-License-Identifier: MIT
// Writes a picture's code text and, packed independently of the generator,
// the bytes that the array must hold: the size header, then one bit per pixel
// in reading order, first pixel in bit 0, 1 = dark.
// Usage: progmem_fixture startup|mixed CODE_FILE EXPECTED_FILE
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/code/image_code.h"
#include "core/image/image_table.h"

namespace {

bool WriteFile(const char* path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pixtrate;
  if (argc != 4) return 2;
  const bool mixed = std::strcmp(argv[1], "mixed") == 0;
  const int w = mixed ? 13 : 122;
  const int h = mixed ? 7 : 32;

  ImageTable table;
  table.CreateBlankImage(0, w, h);
  std::vector<uint8_t> expected = {
      static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
      static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)};
  expected.resize(4 + (static_cast<size_t>(w) * h + 7) / 8);
  PixelAccess access = table.OpenPixelAccess(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool dark = !mixed || (x * 7 + y * 3) % 5 < 2;
      access.WritePixel(x, y,
                        dark ? MakeColor(40, 90, 20) : MakeColor(200, 180, 90));
      const size_t p = static_cast<size_t>(x) + static_cast<size_t>(w) * y;
      if (dark) expected[4 + p / 8] |= static_cast<uint8_t>(1u << (p % 8));
    }
  }
  const std::string text = GenerateImageCode(table, 0);
  return WriteFile(argv[2], text.data(), text.size()) &&
                 WriteFile(argv[3], expected.data(), expected.size())
             ? 0
             : 1;
}

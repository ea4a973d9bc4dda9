// SPDX-License-Identifier: MIT
// Packs a file of raw bytes with the converter's packer, for the firmware
// tests and measurements of pixtrate_unpack, which turn the result into C
// arrays.
//
//   pack_array RAW_FILE PACKED_FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/pack/packed_array.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_array RAW_FILE PACKED_FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pack_array: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  const std::vector<uint8_t> packed = pixtrate::Pack(raw);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(packed.data()),
            static_cast<std::streamsize>(packed.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "pack_array: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

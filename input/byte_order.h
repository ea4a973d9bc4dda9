// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_BYTE_ORDER_H_
#define PIXTRATE_INPUT_BYTE_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace pixtrate {

// Multi-byte fields of the formats we parse ourselves. BMP, icon and TGA
// headers are little-endian; the PNG header inside an icon is big-endian.
// The caller has checked that the bytes are there.
inline uint32_t LittleU16(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8);
}
inline uint32_t LittleU32(std::span<const uint8_t> b, size_t at) {
  return LittleU16(b, at) | (LittleU16(b, at + 2) << 16);
}
inline uint32_t BigU32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
         (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_BYTE_ORDER_H_

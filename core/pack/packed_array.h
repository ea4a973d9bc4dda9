// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_PACK_PACKED_ARRAY_H_
#define PIXTRATE_CORE_PACK_PACKED_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pixtrate {

// A packed array holds the bytes of any array the converter writes, made
// smaller by a stream that firmware/pixtrate_image.h unpacks on the chip
// with no memory but its output. The README ("Packed arrays") describes the
// stream byte by byte.

// The longest array unpacked on the host: the largest array of a 2^28-pixel
// picture, 16 bits a pixel, with its 4 bytes of size entries. A header that
// claims more is refused before anything is allocated.
inline constexpr uint64_t kMaxUnpackedLength = (uint64_t{1} << 29) + 4;

struct PackedHeader {
  uint64_t unpacked_length = 0;
  size_t header_length = 0;  // 5, or 7 with a 32-bit length
  bool stored = false;       // the body is the raw bytes as they are
};

// The header of `bytes` when they begin like a packed array: the signature,
// a known form and a length up to kMaxUnpackedLength. Reads at most the
// first 7 bytes, so it is cheap enough to try on every array.
std::optional<PackedHeader> ReadPackedHeader(std::span<const uint8_t> bytes);

// Packs `raw`. The result is never more than raw.size() + 7 bytes long:
// where packing does not pay, the body holds the raw bytes as they are.
// Arrays above 65535 bytes carry a 32-bit length, which the chip's unpacker
// refuses. Empty for arrays above kMaxUnpackedLength, which no picture
// makes and Unpack would refuse.
std::vector<uint8_t> Pack(std::span<const uint8_t> raw);

// Unpacks `packed` into `raw`. False, with a short reason in `problem` and
// `raw` left empty, for anything that is not exactly one whole packed array:
// no signature, an unknown form, a length above kMaxUnpackedLength, a
// stream that ends early, copies from before the start or past the length,
// bytes after the end. Never reads outside `packed`, and never allocates
// more than the header's length.
bool Unpack(std::span<const uint8_t> packed, std::vector<uint8_t>* raw,
            std::string* problem);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_PACK_PACKED_ARRAY_H_

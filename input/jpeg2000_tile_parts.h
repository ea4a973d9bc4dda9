// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_
#define PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pixtrate {

// A tile-part whose header claims more bytes than the file holds: where its
// length field (Psot) lies, and the length that ends it with the file.
struct OverlongTilePart {
  size_t offset = 0;
  uint32_t length = 0;
};

// Outside its strict mode OpenJPEG allocates a tile-part's claimed length
// before it reads what is there, so a file cut short, or a few hundred bytes
// claiming four gigabytes, costs that much memory. This finds such a
// tile-part in a raw codestream or, with `boxes`, in a JP2 file's codestream
// box; the caller writes the true length into a copy. Anything it cannot
// walk it leaves to OpenJPEG.
std::optional<OverlongTilePart> FindOverlongTilePart(
    std::span<const uint8_t> bytes, bool boxes);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_
#define PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pixtrate {

// A tile-part whose header claims more bytes than the file holds: where its
// length field (Psot) lies, and the length that ends it with the file.
struct OverlongTilePart {
  size_t offset = 0;
  uint32_t length = 0;
};

// Outside its strict mode OpenJPEG allocates a tile-part's claimed length
// before it reads what is there, so a file cut short, or a few hundred bytes
// claiming four gigabytes, costs that much memory. This finds such
// tile-parts, in raw codestreams and JP2 files alike; the caller writes the
// true lengths into a copy, which OpenJPEG then reads as it read the file,
// since it reads no further than the file's end either way.
//
// Tile-part headers are found by their bytes rather than by walking the
// markers, as OpenJPEG steps over damaged segments in ways a walk would
// have to copy: the start-of-tile-part marker with its fixed segment length
// cannot occur in coded data (the coder follows a 0xFF byte with one below
// 0x80, and the markers between packets are others), and a length beyond
// the file's end is wrong wherever it lies.
std::vector<OverlongTilePart> FindOverlongTileParts(
    std::span<const uint8_t> bytes);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_JPEG2000_TILE_PARTS_H_

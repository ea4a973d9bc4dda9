// SPDX-License-Identifier: MIT
#include "input/jpeg2000_tile_parts.h"

namespace pixtrate {
namespace {

// The start-of-tile-part segment: the marker, Lsot (always 10), Isot, Psot,
// TPsot and TNsot; Psot counts from the marker's first byte.
constexpr uint8_t kSegmentStart[4] = {0xFF, 0x90, 0x00, 0x0A};
constexpr size_t kSegmentSize = 12;
constexpr size_t kPsotOffset = 6;

}  // namespace

std::vector<OverlongTilePart> FindOverlongTileParts(
    std::span<const uint8_t> bytes) {
  std::vector<OverlongTilePart> found;
  for (size_t at = 0; at + kSegmentSize <= bytes.size(); ++at) {
    if (bytes[at] != kSegmentStart[0] || bytes[at + 1] != kSegmentStart[1] ||
        bytes[at + 2] != kSegmentStart[2] ||
        bytes[at + 3] != kSegmentStart[3]) {
      continue;
    }
    uint64_t claimed = 0;
    for (size_t i = 0; i < 4; ++i) {
      claimed = claimed << 8 | bytes[at + kPsotOffset + i];
    }
    const size_t left = bytes.size() - at;
    if (claimed > left) {
      found.push_back({at + kPsotOffset, static_cast<uint32_t>(left)});
    }
  }
  return found;
}

}  // namespace pixtrate

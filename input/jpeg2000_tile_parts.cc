// SPDX-License-Identifier: MIT
#include "input/jpeg2000_tile_parts.h"

#include <algorithm>

namespace pixtrate {
namespace {

constexpr uint16_t kStartOfCodestream = 0xFF4F;
constexpr uint16_t kStartOfTilePart = 0xFF90;
constexpr uint16_t kEndOfCodestream = 0xFFD9;
// The tile-part header's marker segment: marker, Lsot, Isot, Psot, TPsot
// and TNsot; Psot counts from the marker and includes the segment.
constexpr size_t kTilePartHeader = 12;
constexpr size_t kPsotOffset = 6;

uint64_t BigEndian(std::span<const uint8_t> bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// The codestream box's contents: boxes are a 32-bit length (1: a 64-bit
// length follows the type; 0: to the end of the file) and a 4-byte type.
std::optional<std::span<const uint8_t>> CodestreamBox(
    std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    uint64_t length = BigEndian(bytes, at, 4);
    size_t header = 8;
    if (length == 1) {
      if (bytes.size() - at < 16) return std::nullopt;
      length = BigEndian(bytes, at + 8, 8);
      header = 16;
    } else if (length == 0) {
      length = bytes.size() - at;
    }
    if (length < header) return std::nullopt;
    const bool codestream = BigEndian(bytes, at + 4, 4) == 0x6A703263;  // jp2c
    // A codestream box cut short holds what the file still has.
    if (codestream)
      return bytes.subspan(at + header)
          .first(std::min<uint64_t>(length, bytes.size() - at) - header);
    if (length > bytes.size() - at) return std::nullopt;
    at += length;
  }
  return std::nullopt;
}

std::optional<OverlongTilePart> WalkCodestream(
    std::span<const uint8_t> stream) {
  if (stream.size() < 2 || BigEndian(stream, 0, 2) != kStartOfCodestream) {
    return std::nullopt;
  }
  size_t at = 2;
  while (at + 4 <= stream.size()) {
    const uint64_t marker = BigEndian(stream, at, 2);
    if (marker == kEndOfCodestream) return std::nullopt;
    if (marker != kStartOfTilePart) {
      // A main header segment: its length follows the marker.
      at += 2 + BigEndian(stream, at + 2, 2);
      continue;
    }
    if (stream.size() - at < kTilePartHeader) return std::nullopt;
    const uint64_t claimed = BigEndian(stream, at + kPsotOffset, 4);
    if (claimed == 0) return std::nullopt;  // runs to the end, as it should
    const size_t left = stream.size() - at;
    if (claimed > left) {
      return OverlongTilePart{static_cast<size_t>(at + kPsotOffset),
                              static_cast<uint32_t>(left)};
    }
    at += claimed;
  }
  return std::nullopt;
}

}  // namespace

std::optional<OverlongTilePart> FindOverlongTilePart(
    std::span<const uint8_t> bytes, bool boxes) {
  std::span<const uint8_t> stream = bytes;
  if (boxes) {
    const auto box = CodestreamBox(bytes);
    if (!box) return std::nullopt;
    stream = *box;
  }
  std::optional<OverlongTilePart> found = WalkCodestream(stream);
  if (found) found->offset += stream.data() - bytes.data();
  return found;
}

}  // namespace pixtrate

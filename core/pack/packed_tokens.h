// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_PACK_PACKED_TOKENS_H_
#define PIXTRATE_CORE_PACK_PACKED_TOKENS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pixtrate {

// The three tokens of a packed stream. Literals may not follow literals, and
// a repeat (a copy from the last distance) only follows literals.
enum class PackedTokenKind : uint8_t { kLiterals, kRepeat, kCopy };

struct PackedToken {
  PackedTokenKind kind;
  uint64_t count;     // bytes the token writes: 1 or more, 2 or more for kCopy
  uint64_t distance;  // how far back the copy starts
};

// The distance before the first copy, so that a byte followed by a repeat
// is a run of that byte.
inline constexpr uint64_t kFirstDistance = 1;
// The lowest bits of a distance less one are written as they are, the rest
// as a number, which is at most 4095: so a distance is at most 65520.
inline constexpr int kDistanceLowBits = 4;
inline constexpr uint64_t kMaxDistanceHigh = 4095;
inline constexpr uint64_t kMaxDistance = (kMaxDistanceHigh << kDistanceLowBits);

// Bits of a number (1 or more) in the stream: one bit for 1, two more for
// every further binary digit.
inline int NumberBits(uint64_t number) {
  return 2 * static_cast<int>(std::bit_width(number)) - 1;
}

// The control bits and bytes of each token, as the parser weighs them.
inline uint64_t LiteralsBits(uint64_t count) {
  return 1 + NumberBits(count) + 8 * count;
}
inline uint64_t RepeatBits(uint64_t count) { return 1 + NumberBits(count); }
inline uint64_t CopyBits(uint64_t count, uint64_t distance) {
  return 1 + NumberBits(((distance - 1) >> kDistanceLowBits) + 1) +
         NumberBits(count - 1) + kDistanceLowBits;
}

// Takes the next tokens, in order; false to stop the search.
using PackedTokenSink = std::function<bool(std::span<const PackedToken>)>;

// The tokens that write `raw` (below 2^32 bytes) in about the fewest bits,
// handed to `take` a batch at a time so that memory stays small. Up to 1 MiB
// (every array a chip holds) a shortest-path search over the positions of
// the array, with the matches that chains of earlier places with the same
// two bytes give at each; beyond, a lazy search, several times quicker.
void ChoosePackedTokens(std::span<const uint8_t> raw,
                        const PackedTokenSink& take);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_PACK_PACKED_TOKENS_H_

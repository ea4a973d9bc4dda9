// SPDX-License-Identifier: MIT
#include "core/packed_tokens.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace pixtrate {
namespace {

// How hard the search tries: how many earlier places with the same two
// bytes it tries at each position, nearest first, and from what length it
// takes a match at once (what a search would still gain beyond it is a bit
// or two, and runs of blank screen would otherwise make it weigh every
// length of every run). Arrays that the chip can unpack get the full
// search; longer ones, which only the host and larger processors read, a
// lighter one that keeps 8 MB well under a second.
struct Effort {
  int chain_depth;
  uint32_t long_match;
};
constexpr Effort kChipEffort = {24, 96};
constexpr Effort kLargeEffort = {4, 16};
constexpr size_t kChipArray = 65535;
// Positions weighed together; the search's memory is a block of places.
constexpr size_t kBlock = size_t{1} << 16;
// The ring of earlier places with the same two bytes reaches a little past
// the farthest distance of the format, which the chip's 16-bit arithmetic
// still takes.
constexpr size_t kRing = size_t{1} << 16;
static_assert(kRing >= kMaxDistance);

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

struct Match {
  uint32_t length;
  uint32_t distance;
};

// Chains over the two bytes at each position: head_ holds the last
// position of each pair, previous_ the position before it with the same
// pair, in a ring of kRing entries (fewer for a shorter array). Positions
// are 32-bit: Pack takes arrays below 2^32 bytes.
class MatchFinder {
 public:
  MatchFinder(std::span<const uint8_t> raw, Effort effort)
      : raw_(raw),
        effort_(effort),
        head_(std::make_unique<uint32_t[]>(65536)),
        ring_mask_(static_cast<uint32_t>(std::bit_ceil(
                       std::min(kRing, std::max<size_t>(raw.size(), 1)))) -
                   1),
        reach_(std::min<uint32_t>(kMaxDistance, ring_mask_)),
        previous_(std::make_unique<uint32_t[]>(ring_mask_ + size_t{1})) {
    std::fill_n(head_.get(), 65536, kNone);
  }

  // How many bytes from `a` and from `b` agree, up to `limit`.
  uint32_t Agreeing(size_t a, size_t b, size_t limit) const {
    const uint8_t* x = raw_.data() + a;
    const uint8_t* y = raw_.data() + b;
    size_t n = 0;
    for (; n + 8 <= limit; n += 8) {
      uint64_t p;
      uint64_t q;
      std::memcpy(&p, x + n, 8);
      std::memcpy(&q, y + n, 8);
      if (p != q) {
        // The first byte in memory order that differs.
        const uint64_t diff = p ^ q;
        return static_cast<uint32_t>(n +
                                     (std::endian::native == std::endian::little
                                          ? std::countr_zero(diff)
                                          : std::countl_zero(diff)) /
                                         8);
      }
    }
    while (n < limit && x[n] == y[n]) ++n;
    return static_cast<uint32_t>(n);
  }

  // Enters position `i`; every position is entered once, in order.
  void Enter(size_t i) {
    if (i + 1 >= raw_.size()) return;
    uint32_t& head = head_[raw_[i] | raw_[i + 1] << 8];
    previous_[i & ring_mask_] = head;
    head = static_cast<uint32_t>(i);
  }

  // Enters `i` and lists the matches there, each longer than the last and
  // from the nearest place that gives its length, up to `limit` bytes; a
  // match of the effort's long_match bytes or more is the last, measured up
  // to `long_limit`.
  void Find(size_t i, size_t limit, size_t long_limit,
            std::vector<Match>& matches) {
    matches.clear();
    if (i + 1 >= raw_.size()) return;
    uint32_t& head = head_[raw_[i] | raw_[i + 1] << 8];
    uint32_t place = head;
    previous_[i & ring_mask_] = head;
    head = static_cast<uint32_t>(i);
    if (limit < 2) return;
    uint32_t best = 1;
    for (int depth = effort_.chain_depth; place != kNone && depth != 0;
         --depth) {
      const size_t from = place;
      if (i - from > reach_) break;
      place = previous_[from & ring_mask_];
      // Only a place that agrees at the best length so far can beat it.
      if (raw_[from + best] != raw_[i + best]) continue;
      uint32_t length = Agreeing(from, i, limit);
      if (length <= best) continue;
      best = length;
      if (length >= effort_.long_match) {
        length = Agreeing(from, i, long_limit);
        matches.push_back({length, static_cast<uint32_t>(i - from)});
        return;
      }
      matches.push_back({length, static_cast<uint32_t>(i - from)});
      if (length == limit) return;
    }
  }

 private:
  std::span<const uint8_t> raw_;
  Effort effort_;
  std::unique_ptr<uint32_t[]> head_;
  uint32_t ring_mask_;
  uint32_t reach_;  // the farthest place a chain is followed to
  std::unique_ptr<uint32_t[]> previous_;
};

constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();

// The cheapest way found to write the bytes before a position, ending in
// literals or ending in a copy (or at the start of the array, which counts
// as after a copy). A literal run cannot follow literals, nor a repeat a
// copy, so the two are searched apart.
struct Arrival {
  uint32_t cost = kUnreached;  // bits since the block's start
  // Bytes of the last token: of a run of literals, those so far, which may
  // have begun in the block before.
  uint32_t length = 0;
  uint16_t distance = kFirstDistance;  // the last distance after it
  bool repeat = false;                 // ending in a copy: a repeat
  bool from_literals = false;          // ending in a copy: after which arrival
};

struct Place {
  Arrival literals;
  Arrival copies;
};

class Parser {
 public:
  Parser(std::span<const uint8_t> raw, Effort effort)
      : raw_(raw),
        long_match_(effort.long_match),
        finder_(raw, effort),
        places_(std::min(kBlock, raw.size()) + 1) {}

  std::vector<PackedToken> Run() {
    const size_t n = raw_.size();
    // The state the next block starts in: after a copy, or in a run of
    // literals not written yet.
    Arrival state;
    state.cost = 0;
    bool in_literals = false;
    size_t start = 0;
    while (start < n) {
      const size_t end = std::min(n, start + kBlock);
      base_ = start;
      unset_ = start;
      Reach(start);
      (in_literals ? At(start).literals : At(start).copies) = state;
      size_t i = start;
      Match taken{0, 0};
      bool repeat = false;
      while (i < end && !WeighTokensAt(i, end, taken, repeat)) ++i;
      // Close the block at `i` in its cheaper state, or after literals for
      // a long repeat, which only follows them.
      const Place& place = At(i);
      const bool end_literals =
          repeat || place.literals.cost < place.copies.cost;
      state = end_literals ? place.literals : place.copies;
      state.cost = 0;
      const bool hold = end_literals && taken.length == 0 && i < n;
      Emit(i, end_literals, hold);
      in_literals = hold;
      start = i;
      if (taken.length != 0) {
        for (size_t k = i + 1; k < i + taken.length; ++k) finder_.Enter(k);
        tokens_.push_back(
            {repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
             taken.length, taken.distance});
        state.distance = static_cast<uint16_t>(taken.distance);
        start = i + taken.length;
      }
    }
    return std::move(tokens_);
  }

 private:
  Place& At(size_t i) { return places_[i - base_]; }

  // Clears the places up to `i` the first time the search reaches them, so
  // that a block cut short by a long match costs no more than its length.
  void Reach(size_t i) {
    for (; unset_ <= i; ++unset_) At(unset_) = Place{};
  }

  static void Offer(Arrival& arrival, uint32_t cost, uint32_t length,
                    uint32_t distance, bool repeat, bool from_literals) {
    if (cost < arrival.cost) {
      arrival = {cost, length, static_cast<uint16_t>(distance), repeat,
                 from_literals};
    }
  }

  // Weighs every token that starts at `i`, up to the block's `end`. True
  // when a long match starts there instead: it is to be taken whole, and
  // `taken` and `repeat` say which.
  bool WeighTokensAt(size_t i, size_t end, Match& taken, bool& repeat) {
    const size_t n = raw_.size();
    const Arrival literals = At(i).literals;
    const Arrival copies = At(i).copies;
    uint32_t repeat_length = 0;
    if (literals.cost != kUnreached && literals.distance <= i) {
      const size_t from = i - literals.distance;
      repeat_length =
          finder_.Agreeing(from, i, std::min<size_t>(n - i, long_match_));
      if (repeat_length >= long_match_) {
        repeat_length = finder_.Agreeing(from, i, n - i);
      }
    }
    finder_.Find(i, end - i, n - i, matches_);
    const uint32_t copy_length = matches_.empty() ? 0 : matches_.back().length;
    if (repeat_length >= long_match_ || copy_length >= long_match_) {
      // The longer; at equal lengths the repeat, which has no distance.
      repeat = repeat_length >= copy_length;
      taken =
          repeat ? Match{repeat_length, literals.distance} : matches_.back();
      return true;
    }
    repeat_length =
        std::min<uint32_t>(repeat_length, static_cast<uint32_t>(end - i));
    Reach(i + std::max<uint32_t>({1, repeat_length, copy_length}));
    // Literals: one more byte of a run, or a new run after a copy.
    Arrival& next = At(i + 1).literals;
    if (literals.cost != kUnreached) {
      const uint32_t run = literals.length;
      Offer(next, literals.cost + 8 + NumberBits(run + 1) - NumberBits(run),
            run + 1, literals.distance, false, false);
    }
    if (copies.cost != kUnreached) {
      Offer(next, copies.cost + static_cast<uint32_t>(LiteralsBits(1)), 1,
            copies.distance, false, false);
    }
    for (uint32_t length = 1; length <= repeat_length; ++length) {
      Offer(At(i + length).copies, literals.cost + RepeatBits(length), length,
            literals.distance, true, true);
    }
    const bool after_literals = literals.cost < copies.cost;
    const uint32_t base = after_literals ? literals.cost : copies.cost;
    uint32_t length = 2;
    for (const Match& match : matches_) {
      for (; length <= match.length; ++length) {
        Offer(At(i + length).copies,
              base + static_cast<uint32_t>(CopyBits(length, match.distance)),
              length, match.distance, false, after_literals);
      }
    }
    return false;
  }

  // Appends the tokens of the cheapest path from the block's start to `i`,
  // which ends in literals or in a copy. With `hold`, the run of literals
  // at the end is left out: the next block goes on with it.
  void Emit(size_t i, bool end_literals, bool hold) {
    const size_t first = tokens_.size();
    bool literals = end_literals;
    size_t at = i;
    while (true) {
      if (literals) {
        const Arrival& arrival = At(at).literals;
        if (!(hold && at == i)) {
          tokens_.push_back({PackedTokenKind::kLiterals, arrival.length, 0});
        }
        // A run that began in the block before was not written there.
        if (at - base_ < arrival.length) break;
        at -= arrival.length;
        literals = false;
      } else {
        if (at == base_) break;
        const Arrival& arrival = At(at).copies;
        tokens_.push_back(
            {arrival.repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
             arrival.length, arrival.distance});
        at -= arrival.length;
        literals = arrival.from_literals;
      }
    }
    std::reverse(tokens_.begin() + static_cast<ptrdiff_t>(first),
                 tokens_.end());
  }

  std::span<const uint8_t> raw_;
  uint32_t long_match_;
  MatchFinder finder_;
  std::vector<Place> places_;
  std::vector<Match> matches_;
  std::vector<PackedToken> tokens_;
  size_t base_ = 0;
  size_t unset_ = 0;  // the first position whose place is not cleared
};

}  // namespace

std::vector<PackedToken> ChoosePackedTokens(std::span<const uint8_t> raw) {
  if (raw.empty()) return {};
  return Parser(raw, raw.size() <= kChipArray ? kChipEffort : kLargeEffort)
      .Run();
}

}  // namespace pixtrate

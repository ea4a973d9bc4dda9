// SPDX-License-Identifier: MIT
#include "core/pack/packed_tokens.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace pixtrate {
namespace {

// Arrays up to this length (the chip's all fit) get the shortest path
// search; longer ones, which only larger processors read, a lazy one that
// keeps 8 MB well under a second.
constexpr size_t kSearchedArray = size_t{1} << 20;
// The shortest path search weighs a block of positions at a time: its
// memory is a block of places.
constexpr size_t kBlock = size_t{1} << 16;
// How many earlier places with the same two bytes each search tries at a
// position, nearest first.
constexpr int kSearchChainDepth = 24;
constexpr int kLazyChainDepth = 4;
// A match this long is taken at once by the shortest path search: what it
// would still gain beyond it is a bit or two, and runs of blank screen
// would otherwise make it weigh every length of every run.
constexpr uint32_t kLongMatch = 96;
// The ring of earlier places with the same two bytes reaches a little past
// the farthest distance of the format, which the chip's 16-bit arithmetic
// still takes.
constexpr size_t kRing = size_t{1} << 16;
static_assert(kRing >= kMaxDistance);
// The lazy search hands over its tokens in batches of this many.
constexpr size_t kBatch = 4096;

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
  MatchFinder(std::span<const uint8_t> raw, int chain_depth)
      : raw_(raw),
        chain_depth_(chain_depth),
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

  // Enters the positions before `end` not entered yet, in order.
  void EnterUpTo(size_t end) {
    for (; entered_ < end; ++entered_) {
      if (entered_ + 1 >= raw_.size()) continue;
      uint32_t& head = head_[raw_[entered_] | raw_[entered_ + 1] << 8];
      previous_[entered_ & ring_mask_] = head;
      head = static_cast<uint32_t>(entered_);
    }
  }

  // Lists the matches at `i` (entering it and those before it), each
  // longer than the last and from the nearest place that gives its length,
  // up to `limit` bytes; a match of `long_match` bytes or more is the last,
  // measured up to `long_limit`.
  void Find(size_t i, size_t limit, uint32_t long_match, size_t long_limit,
            std::vector<Match>& matches) {
    matches.clear();
    EnterUpTo(i + 1);
    if (i + 1 >= raw_.size() || limit < 2) return;
    uint32_t place = previous_[i & ring_mask_];
    uint32_t best = 1;
    for (int depth = chain_depth_; place != kNone && depth != 0; --depth) {
      const size_t from = place;
      if (i - from > reach_) break;
      place = previous_[from & ring_mask_];
      // Only a place that agrees at the best length so far can beat it.
      if (raw_[from + best] != raw_[i + best]) continue;
      uint32_t length = Agreeing(from, i, limit);
      if (length <= best) continue;
      best = length;
      if (length >= long_match) {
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
  int chain_depth_;
  std::unique_ptr<uint32_t[]> head_;
  uint32_t ring_mask_;
  uint32_t reach_;  // the farthest place a chain is followed to
  std::unique_ptr<uint32_t[]> previous_;
  size_t entered_ = 0;  // the first position not entered yet
};

constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();

// The cheapest way found to write the bytes before a position, ending in
// literals or ending in a copy (or at the start of the array, which counts
// as after a copy). A literal run cannot follow literals, nor a repeat a
// copy, so the two are searched apart.
struct Arrival {
  uint32_t cost = kUnreached;          // bits since the search began
  uint32_t length = 0;                 // bytes of the last token
  uint16_t distance = kFirstDistance;  // the last distance after it
  bool repeat = false;                 // ending in a copy: a repeat
  bool from_literals = false;          // ending in a copy: after which arrival
};

struct Place {
  Arrival literals;
  Arrival copies;
};

// The shortest path search: every position is reached in the two ways
// above, from every token that can end there, a block of positions at a
// time. A long match cuts a block short: the path to the match is written,
// then the match, and the next block begins after it.
class ShortestPath {
 public:
  explicit ShortestPath(std::span<const uint8_t> raw)
      : raw_(raw),
        finder_(raw, kSearchChainDepth),
        places_(std::min(kBlock, raw.size()) + 1) {}

  void Run(const PackedTokenSink& take) {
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
      const bool end_literals =
          repeat || At(i).literals.cost < At(i).copies.cost;
      state = end_literals ? At(i).literals : At(i).copies;
      state.cost = 0;
      const bool hold = end_literals && taken.length == 0 && i < n;
      Emit(i, end_literals, hold);
      in_literals = hold;
      start = i;
      if (taken.length != 0) {
        tokens_.push_back(
            {repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
             taken.length, taken.distance});
        state.distance = static_cast<uint16_t>(taken.distance);
        start = i + taken.length;
      }
      if (!take(tokens_)) return;
      tokens_.clear();
    }
  }

 private:
  Place& At(size_t i) { return places_[i - base_]; }

  // Clears the places up to `i` the first time the search reaches them.
  void Reach(size_t i) {
    for (; unset_ <= i; ++unset_) At(unset_) = Place{};
  }

  static void Offer(Arrival& arrival, uint64_t cost, uint32_t length,
                    uint32_t distance, bool repeat, bool from_literals) {
    if (cost < arrival.cost) {
      arrival = {static_cast<uint32_t>(cost), length,
                 static_cast<uint16_t>(distance), repeat, from_literals};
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
          finder_.Agreeing(from, i, std::min<size_t>(n - i, kLongMatch));
      if (repeat_length >= kLongMatch) {
        repeat_length = finder_.Agreeing(from, i, n - i);
      }
    }
    finder_.Find(i, end - i, kLongMatch, n - i, matches_);
    const uint32_t copy_length = matches_.empty() ? 0 : matches_.back().length;
    if (repeat_length >= kLongMatch || copy_length >= kLongMatch) {
      // The longer; at equal lengths the repeat, which has no distance.
      repeat = repeat_length >= copy_length;
      taken =
          repeat ? Match{repeat_length, literals.distance} : matches_.back();
      return true;
    }
    repeat_length = std::min(repeat_length, static_cast<uint32_t>(end - i));
    Reach(i + std::max<uint32_t>({1, repeat_length, copy_length}));
    // Literals: one more byte of a run, or a new run after a copy.
    Arrival& next = At(i + 1).literals;
    if (literals.cost != kUnreached) {
      const uint32_t run = literals.length;
      Offer(next, literals.cost + 8 + NumberBits(run + 1) - NumberBits(run),
            run + 1, literals.distance, false, false);
    }
    if (copies.cost != kUnreached) {
      Offer(next, copies.cost + LiteralsBits(1), 1, copies.distance, false,
            false);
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
        Offer(At(i + length).copies, base + CopyBits(length, match.distance),
              length, match.distance, false, after_literals);
      }
    }
    return false;
  }

  // Appends the tokens of the cheapest path from the block's start to `i`,
  // which ends in literals or in a copy. With `hold`, the run of literals
  // at the end is left out: the next block goes on with it.
  void Emit(size_t i, bool literals, bool hold) {
    const size_t first = tokens_.size();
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
  MatchFinder finder_;
  std::vector<Place> places_;
  std::vector<Match> matches_;
  std::vector<PackedToken> tokens_;
  size_t base_ = 0;
  size_t unset_ = 0;  // the first position whose place is not cleared
};

// The lazy search for longer arrays: at each position the token that saves
// the most bits over literals, unless the next position offers more.
class LazySearch {
 public:
  explicit LazySearch(std::span<const uint8_t> raw)
      : raw_(raw), finder_(raw, kLazyChainDepth) {}

  void Run(const PackedTokenSink& take) {
    const size_t n = raw_.size();
    size_t run_start = 0;  // literals from here to the position are pending
    uint32_t distance = kFirstDistance;
    size_t i = 0;
    Choice here = Best(0, false, distance);
    while (i < n) {
      if (here.saving > 0 && i + 1 < n) {
        // Found at i + 1 after a literal at i, the next position's best.
        const Choice next = Best(i + 1, true, distance);
        if (next.saving > here.saving) {
          ++i;
          here = next;
          continue;
        }
      } else if (here.saving <= 0) {
        ++i;
        if (i < n) here = Best(i, true, distance);
        continue;
      }
      if (i > run_start) {
        tokens_.push_back({PackedTokenKind::kLiterals, i - run_start, 0});
      }
      tokens_.push_back(
          {here.repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
           here.length, here.distance});
      distance = here.distance;
      i += here.length;
      run_start = i;
      if (tokens_.size() >= kBatch) {
        if (!take(tokens_)) return;
        tokens_.clear();
      }
      if (i < n) here = Best(i, false, distance);
    }
    if (n > run_start) {
      tokens_.push_back({PackedTokenKind::kLiterals, n - run_start, 0});
    }
    take(tokens_);
  }

 private:
  struct Choice {
    int64_t saving = 0;  // bits, against writing the bytes as literals
    uint32_t length = 0;
    uint32_t distance = 0;
    bool repeat = false;
  };

  // Enters `i` and chooses the match there that saves the most bits: a
  // repeat of the last distance (after literals) or a copy.
  Choice Best(size_t i, bool after_literals, uint32_t distance) {
    const size_t n = raw_.size();
    Choice best;
    if (after_literals && distance <= i) {
      const uint32_t length = finder_.Agreeing(i - distance, i, n - i);
      if (length != 0) {
        best = {8 * int64_t{length} - static_cast<int64_t>(RepeatBits(length)),
                length, distance, true};
      }
    }
    finder_.Find(i, n - i, std::numeric_limits<uint32_t>::max(), n - i,
                 matches_);
    for (const Match& match : matches_) {
      const int64_t saving =
          8 * int64_t{match.length} -
          static_cast<int64_t>(CopyBits(match.length, match.distance));
      if (saving > best.saving) {
        best = {saving, match.length, match.distance, false};
      }
    }
    return best;
  }

  std::span<const uint8_t> raw_;
  MatchFinder finder_;
  std::vector<Match> matches_;
  std::vector<PackedToken> tokens_;
};

}  // namespace

void ChoosePackedTokens(std::span<const uint8_t> raw,
                        const PackedTokenSink& take) {
  if (raw.empty()) return;
  if (raw.size() <= kSearchedArray) {
    ShortestPath(raw).Run(take);
  } else {
    LazySearch(raw).Run(take);
  }
}

}  // namespace pixtrate

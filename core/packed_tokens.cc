// SPDX-License-Identifier: MIT
#include "core/packed_tokens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace pixtrate {
namespace {

// A match this long is taken at once: what a search would still gain
// beyond it is a bit or two, and runs of blank screen would otherwise make
// the search weigh every length of every run.
constexpr uint64_t kLongMatch = 96;
// Positions weighed together; the search's memory is this many arrivals.
constexpr size_t kBlock = size_t{1} << 16;
// How far back matches are looked for: the farthest distance of the format,
// which the chip's 16-bit arithmetic still takes. And how many places with
// the same two bytes are tried at each position, nearest first.
constexpr size_t kWindow = kMaxDistance;
constexpr int kChainDepth = 24;

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr int64_t kNone = -1;

struct Match {
  uint64_t length;
  uint64_t distance;
};

// Hash chains over the two bytes at each position: head_ holds the last
// position of each pair, previous_ the position before it with the same
// pair, in a ring of kWindow entries.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> raw)
      : raw_(raw),
        head_(std::make_unique<int64_t[]>(65536)),
        previous_(std::make_unique<int64_t[]>(
            std::min(kWindow, std::max<size_t>(raw.size(), 1)))),
        ring_(std::min(kWindow, std::max<size_t>(raw.size(), 1))) {
    std::fill_n(head_.get(), 65536, kNone);
  }

  // The bytes at `a` and `b` (a < b) that agree, up to `limit`.
  uint64_t Agreeing(size_t a, size_t b, uint64_t limit) const {
    const uint8_t* x = raw_.data() + a;
    const uint8_t* y = raw_.data() + b;
    uint64_t n = 0;
    while (n + 8 <= limit) {
      uint64_t p;
      uint64_t q;
      std::memcpy(&p, x + n, 8);
      std::memcpy(&q, y + n, 8);
      if (p != q) {
        // Little- or big-endian, the first differing byte in memory order.
        const uint64_t diff = p ^ q;
        return n + (std::endian::native == std::endian::little
                        ? std::countr_zero(diff)
                        : std::countl_zero(diff)) /
                       8;
      }
      n += 8;
    }
    while (n < limit && x[n] == y[n]) ++n;
    return n;
  }

  // Enters position `i`; every position is entered once, in order.
  void Enter(size_t i) {
    if (i + 1 >= raw_.size()) return;
    const unsigned pair = raw_[i] | raw_[i + 1] << 8;
    previous_[i % ring_] = head_[pair];
    head_[pair] = static_cast<int64_t>(i);
  }

  // Enters `i` and lists the matches there, each longer than the last and
  // from the nearest place that gives its length, up to `limit` bytes; a
  // match that reaches kLongMatch is the last, measured up to `long_limit`.
  void Find(size_t i, uint64_t limit, uint64_t long_limit,
            std::vector<Match>& matches) {
    matches.clear();
    if (i + 1 >= raw_.size() || limit < 2) {
      Enter(i);
      return;
    }
    const unsigned pair = raw_[i] | raw_[i + 1] << 8;
    int64_t place = head_[pair];
    uint64_t best = 1;
    for (int depth = kChainDepth; place != kNone && depth != 0; --depth) {
      const size_t from = static_cast<size_t>(place);
      if (i - from > ring_) break;
      const uint64_t length = Agreeing(from, i, limit);
      if (length > best) {
        best = length;
        if (length >= kLongMatch) {
          matches.push_back({Agreeing(from, i, long_limit), i - from});
          break;
        }
        matches.push_back({length, i - from});
        if (length == limit) break;
      }
      place = previous_[from % ring_];
    }
    previous_[i % ring_] = head_[pair];
    head_[pair] = static_cast<int64_t>(i);
  }

 private:
  std::span<const uint8_t> raw_;
  std::unique_ptr<int64_t[]> head_;
  std::unique_ptr<int64_t[]> previous_;
  size_t ring_;
};

// The cheapest way found to write the bytes before a position, ending in
// literals or ending in a copy (or at the start of the array, which counts
// as after a copy). A literal run cannot follow literals, nor a repeat a
// copy, so the two are searched apart.
struct Arrival {
  uint64_t cost = kNever;              // bits since the block's start
  uint64_t from = 0;                   // where the last token starts
  uint64_t distance = kFirstDistance;  // the last distance after it
  bool repeat = false;                 // ending in a copy: a repeat
  bool from_literals = false;          // ending in a copy: which arrival at
                                       // `from` it follows
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> raw)
      : raw_(raw),
        finder_(raw),
        literals_(std::min(kBlock, raw.size()) + 1),
        copies_(std::min(kBlock, raw.size()) + 1) {}

  std::vector<PackedToken> Run() {
    const uint64_t n = raw_.size();
    // The state the next block starts in: after a copy, or in a run of
    // literals that began at `run_start` and is not written yet.
    bool in_literals = false;
    uint64_t run_start = 0;
    uint64_t distance = kFirstDistance;
    uint64_t start = 0;
    while (start < n) {
      const uint64_t end = std::min<uint64_t>(n, start + kBlock);
      base_ = start;
      unset_ = start;
      Reach(start);
      (in_literals ? At(literals_, start) : At(copies_, start)) = {
          0, in_literals ? run_start : start, distance, false, false};
      uint64_t i = start;
      Match taken{0, 0};
      bool repeat = false;
      while (i < end && !WeighTokensAt(i, end, taken, repeat)) ++i;
      // Close the block at `i` in its cheaper state, or after literals for
      // a long repeat, which only follows them.
      const bool end_literals =
          repeat || At(literals_, i).cost < At(copies_, i).cost;
      const Arrival last = end_literals ? At(literals_, i) : At(copies_, i);
      const bool hold = end_literals && taken.length == 0 && i < n;
      Emit(i, end_literals, hold);
      if (taken.length != 0) {
        for (uint64_t k = i + 1; k < i + taken.length; ++k) finder_.Enter(k);
        tokens_.push_back(
            {repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
             taken.length, taken.distance});
        in_literals = false;
        distance = taken.distance;
        start = i + taken.length;
      } else {
        in_literals = end_literals;
        run_start = last.from;
        distance = last.distance;
        start = i;
      }
    }
    return std::move(tokens_);
  }

 private:
  Arrival& At(std::vector<Arrival>& arrivals, uint64_t i) {
    return arrivals[i - base_];
  }

  // Clears the arrivals up to `i` the first time the search reaches them,
  // so that a block cut short by a long match costs no more than its length.
  void Reach(uint64_t i) {
    for (; unset_ <= i; ++unset_) {
      At(literals_, unset_) = Arrival{};
      At(copies_, unset_) = Arrival{};
    }
  }

  static void Offer(Arrival& arrival, const Arrival& offer) {
    if (offer.cost < arrival.cost) arrival = offer;
  }

  // Weighs every token that starts at `i`, up to the block's `end`. True
  // when a match of kLongMatch bytes or more starts there instead: it is to
  // be taken whole, and `taken` and `repeat` say which.
  bool WeighTokensAt(uint64_t i, uint64_t end, Match& taken, bool& repeat) {
    const uint64_t n = raw_.size();
    const Arrival literals = At(literals_, i);
    const Arrival copies = At(copies_, i);
    uint64_t repeat_length = 0;
    if (literals.cost != kNever && literals.distance <= i) {
      const size_t from = i - literals.distance;
      repeat_length = finder_.Agreeing(from, i, std::min(n - i, kLongMatch));
      if (repeat_length >= kLongMatch) {
        repeat_length = finder_.Agreeing(from, i, n - i);
      }
    }
    finder_.Find(i, end - i, n - i, matches_);
    const uint64_t copy_length = matches_.empty() ? 0 : matches_.back().length;
    if (repeat_length >= kLongMatch || copy_length >= kLongMatch) {
      // The longer; at equal lengths the repeat, which has no distance.
      repeat = repeat_length >= copy_length;
      taken =
          repeat ? Match{repeat_length, literals.distance} : matches_.back();
      return true;
    }
    repeat_length = std::min(repeat_length, end - i);
    Reach(i + std::max<uint64_t>({1, repeat_length, copy_length}));
    // Literals: one more byte of a run, or a new run after a copy.
    if (literals.cost != kNever) {
      const uint64_t run = i - literals.from;
      Offer(At(literals_, i + 1),
            {literals.cost + 8 + NumberBits(run + 1) - NumberBits(run),
             literals.from, literals.distance, false, false});
    }
    if (copies.cost != kNever) {
      Offer(At(literals_, i + 1),
            {copies.cost + LiteralsBits(1), i, copies.distance, false, false});
    }
    for (uint64_t length = 1; length <= repeat_length; ++length) {
      Offer(At(copies_, i + length), {literals.cost + RepeatBits(length), i,
                                      literals.distance, true, true});
    }
    const bool after_literals = literals.cost < copies.cost;
    const uint64_t base = after_literals ? literals.cost : copies.cost;
    uint64_t length = 2;
    for (const Match& match : matches_) {
      for (; length <= match.length; ++length) {
        Offer(At(copies_, i + length),
              {base + CopyBits(length, match.distance), i, match.distance,
               false, after_literals});
      }
    }
    return false;
  }

  // Appends the tokens of the cheapest path from the block's start to `i`,
  // which ends in literals or in a copy. With `hold`, the run of literals
  // at the end is left out: the next block goes on with it.
  void Emit(uint64_t i, bool end_literals, bool hold) {
    const size_t first = tokens_.size();
    bool literals = end_literals;
    uint64_t at = i;
    while (true) {
      if (literals) {
        const Arrival& arrival = At(literals_, at);
        if (!(hold && at == i)) {
          tokens_.push_back({PackedTokenKind::kLiterals, at - arrival.from, 0});
        }
        at = arrival.from;
        // A run that began in the block before was not written there.
        if (at < base_) break;
        literals = false;
      } else {
        if (at == base_) break;
        const Arrival& arrival = At(copies_, at);
        tokens_.push_back(
            {arrival.repeat ? PackedTokenKind::kRepeat : PackedTokenKind::kCopy,
             at - arrival.from, arrival.distance});
        at = arrival.from;
        literals = arrival.from_literals;
      }
    }
    std::reverse(tokens_.begin() + static_cast<ptrdiff_t>(first),
                 tokens_.end());
  }

  std::span<const uint8_t> raw_;
  MatchFinder finder_;
  std::vector<Arrival> literals_;
  std::vector<Arrival> copies_;
  std::vector<Match> matches_;
  std::vector<PackedToken> tokens_;
  uint64_t base_ = 0;
  uint64_t unset_ = 0;  // the first position whose arrivals are not cleared
};

}  // namespace

std::vector<PackedToken> ChoosePackedTokens(std::span<const uint8_t> raw) {
  if (raw.empty()) return {};
  return Parser(raw).Run();
}

}  // namespace pixtrate

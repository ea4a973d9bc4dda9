// SPDX-License-Identifier: MIT
// The candidate streams that the packed array format was chosen from,
// measured on the bytes of real arrays: for each file named, the bytes each
// candidate needs (without a header), then the totals. The streams are not
// written, only priced, each with a parse that finds its smallest output:
//
//   packbits      runs of a byte and stretches of literals, a count byte each
//   bit-runs      lengths of the runs of equal bits (dark, light, ...), each
//                 as an Elias gamma number
//   byte-lz77     byte-aligned LZ77 copying from the output: a token byte of
//                 two 4-bit counts (literals, match length less 4) with
//                 extension bytes, the literals, a 16-bit distance
//   bit-lz77      LZ77 with control bits between the bytes: 0 and a number
//                 for literals, 1, the distance's high part as a number, the
//                 count and 4 low bits for a copy; numbers as in our format
//   ours          bit-lz77 and, after literals, a copy from the last distance
//                 for a 0 and a number: the format we ship (Pack's own parse
//                 is measured by measure_pack.py)
//
// Run: build/test/bench/pack_candidates FILE...  (measure_pack.py runs it)
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t kInfinite = std::numeric_limits<uint64_t>::max() / 2;
constexpr size_t kFarthest = 65520;

uint64_t Gamma(uint64_t n) { return 2 * std::bit_width(n) - 1; }

size_t PackBits(const Bytes& b) {
  size_t out = 0;
  for (size_t i = 0; i < b.size();) {
    size_t run = 1;
    while (i + run < b.size() && run < 128 && b[i + run] == b[i]) ++run;
    if (run >= 2) {
      out += 2;
      i += run;
      continue;
    }
    // Literals up to the next run of 3 (a run of 2 inside literals costs
    // the same as its two bytes).
    size_t count = 0;
    while (i + count < b.size() && count < 128) {
      const size_t j = i + count;
      if (j + 2 < b.size() && b[j] == b[j + 1] && b[j] == b[j + 2]) break;
      ++count;
    }
    out += 1 + count;
    i += count;
  }
  return out;
}

size_t BitRuns(const Bytes& b) {
  uint64_t bits = 0;
  uint64_t run = 0;
  int colour = 0;
  for (uint8_t byte : b) {
    for (int k = 0; k < 8; ++k) {
      const int bit = byte >> k & 1;
      if (bit == colour) {
        ++run;
      } else {
        bits += Gamma(run + 1);  // + 1: the first run may be empty
        colour = bit;
        run = 1;
      }
    }
  }
  bits += Gamma(run + 1);
  return (bits + 7) / 8;
}

// For each position, the longest match at each distance is known from the
// one at the next position: agree[d] holds it for position i while i falls.
// The callback gets (position, distance, longest length) for every match of
// 2 bytes or more, nearest first.
template <typename Visit>
void EveryMatch(const Bytes& b, Visit visit) {
  const size_t n = b.size();
  std::vector<std::vector<uint32_t>> longest(n);
  std::vector<uint32_t> agree(std::min(n, kFarthest) + 1, 0);
  for (size_t i = n; i-- > 0;) {
    for (size_t d = 1; d <= std::min(i, kFarthest); ++d) {
      agree[d] = b[i] == b[i - d] ? agree[d] + 1 : 0;
    }
    longest[i].assign(agree.begin(),
                      agree.begin() + std::min(i, kFarthest) + 1);
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t d = 1; d < longest[i].size(); ++d) {
      if (longest[i][d] >= 2) visit(i, d, longest[i][d]);
    }
  }
}

// For each position, for each length, the nearest distance that gives it.
std::vector<std::vector<uint32_t>> NearestByLength(const Bytes& b) {
  std::vector<std::vector<uint32_t>> nearest(b.size());
  // Nearest first: a farther distance only adds the lengths beyond.
  EveryMatch(b, [&](size_t i, size_t d, uint32_t length) {
    auto& row = nearest[i];
    for (size_t l = std::max<size_t>(row.size(), 2); l <= length; ++l) {
      row.resize(l + 1, 0);
      row[l] = static_cast<uint32_t>(d);
    }
  });
  return nearest;
}

size_t ByteLz77(const Bytes& b,
                const std::vector<std::vector<uint32_t>>& nearest) {
  const size_t n = b.size();
  auto extension = [](uint64_t count) {
    return count < 15 ? 0 : 1 + (count - 15) / 255;
  };
  // after[i]: a match ends at i (or the start); inside[i]: literals run
  // through i, `run` long, their token not paid yet.
  std::vector<uint64_t> after(n + 1, kInfinite);
  std::vector<uint64_t> inside(n + 1, kInfinite);
  std::vector<uint64_t> run(n + 1, 0);
  after[0] = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (i < n) {
      const uint64_t from_after = after[i] + 1;
      const uint64_t from_inside =
          inside[i] + 1 + extension(run[i] + 1) - extension(run[i]);
      if (from_after <= from_inside) {
        inside[i + 1] = from_after;
        run[i + 1] = 1;
      } else {
        inside[i + 1] = from_inside;
        run[i + 1] = run[i] + 1;
      }
    }
    if (i == n) break;
    const auto& row = nearest[i];
    for (size_t length = 4; length < row.size(); ++length) {
      const uint64_t match = 1 + 2 + extension(length - 4);
      const uint64_t base = std::min(after[i], inside[i] + extension(run[i]));
      after[i + length] = std::min(after[i + length], base + match);
    }
  }
  // The last literals come with a token of their own.
  return std::min(after[n], inside[n] + 1 + extension(run[n]));
}

uint64_t CopyBits(uint64_t count, uint64_t distance) {
  return 1 + Gamma(((distance - 1) >> 4) + 1) + Gamma(count - 1) + 4;
}

size_t BitLz77(const Bytes& b,
               const std::vector<std::vector<uint32_t>>& nearest) {
  const size_t n = b.size();
  // Exact: after[i] ends in a copy (or the start), literals[i] in literals,
  // which must be followed by a copy.
  std::vector<uint64_t> after(n + 1, kInfinite);
  std::vector<uint64_t> literals(n + 1, kInfinite);
  after[0] = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (after[i] < kInfinite) {
      for (size_t k = 1; i + k <= n; ++k) {
        literals[i + k] =
            std::min(literals[i + k], after[i] + 1 + Gamma(k) + 8 * k);
      }
    }
    if (i == n) break;
    const uint64_t base = std::min(after[i], literals[i]);
    const auto& row = nearest[i];
    for (size_t length = 2; length < row.size(); ++length) {
      after[i + length] =
          std::min(after[i + length], base + CopyBits(length, row[length]));
    }
  }
  return (std::min(after[n], literals[n]) + 7) / 8;
}

// With the repeat, the last distance is part of the state: the search keeps
// the few cheapest arrivals at each position that differ in it.
size_t Ours(const Bytes& b, const std::vector<std::vector<uint32_t>>& nearest) {
  const size_t n = b.size();
  constexpr size_t kKept = 6;
  struct State {
    uint64_t cost;
    uint32_t distance;
    bool literals;
  };
  std::vector<std::vector<State>> states(n + 1);
  auto offer = [&](size_t at, State s) {
    auto& kept = states[at];
    for (State& k : kept) {
      if (k.distance == s.distance && k.literals == s.literals) {
        k.cost = std::min(k.cost, s.cost);
        return;
      }
    }
    if (kept.size() < kKept) {
      kept.push_back(s);
      return;
    }
    auto worst = std::max_element(
        kept.begin(), kept.end(),
        [](const State& x, const State& y) { return x.cost < y.cost; });
    if (s.cost < worst->cost) *worst = s;
  };
  states[0].push_back({0, 1, false});
  for (size_t i = 0; i < n; ++i) {
    const auto& row = nearest[i];
    for (const State s : states[i]) {
      if (!s.literals) {
        for (size_t k = 1; i + k <= n; ++k) {
          offer(i + k, {s.cost + 1 + Gamma(k) + 8 * k, s.distance, true});
        }
      } else if (s.distance <= i) {
        for (size_t k = 1;
             i + k <= n && b[i + k - 1] == b[i + k - 1 - s.distance]; ++k) {
          offer(i + k, {s.cost + 1 + Gamma(k), s.distance, false});
        }
      }
      for (size_t length = 2; length < row.size(); ++length) {
        offer(i + length,
              {s.cost + CopyBits(length, row[length]), row[length], false});
      }
    }
  }
  uint64_t best = kInfinite;
  for (const State& s : states[n]) best = std::min(best, s.cost);
  return (best + 7) / 8;
}

}  // namespace

int main(int argc, char** argv) {
  const char* names[] = {"packbits", "bit-runs", "byte-lz77", "bit-lz77",
                         "ours"};
  std::printf("%-36s %8s", "file", "raw");
  for (const char* name : names) std::printf(" %10s", name);
  std::printf("\n");
  std::vector<size_t> totals(6, 0);
  for (int a = 1; a < argc; ++a) {
    std::ifstream file(argv[a], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "pack_candidates: cannot read %s\n", argv[a]);
      return 1;
    }
    const Bytes b((std::istreambuf_iterator<char>(file)),
                  std::istreambuf_iterator<char>());
    const auto nearest = NearestByLength(b);
    const size_t sizes[] = {b.size(),
                            PackBits(b),
                            BitRuns(b),
                            ByteLz77(b, nearest),
                            BitLz77(b, nearest),
                            Ours(b, nearest)};
    std::string name = argv[a];
    name = name.substr(name.find_last_of('/') + 1);
    std::printf("%-36s %8zu", name.c_str(), sizes[0]);
    for (size_t k = 1; k < 6; ++k) std::printf(" %10zu", sizes[k]);
    std::printf("\n");
    for (size_t k = 0; k < 6; ++k) totals[k] += sizes[k];
  }
  std::printf("%-36s %8zu", "total", totals[0]);
  for (size_t k = 1; k < 6; ++k) std::printf(" %10zu", totals[k]);
  std::printf("\n");
  return 0;
}

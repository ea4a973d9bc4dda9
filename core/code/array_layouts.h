// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_ARRAY_LAYOUTS_H_
#define PIXTRATE_CORE_CODE_ARRAY_LAYOUTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/options/output_options.h"

namespace pixtrate {

// A row of values leaves room for this many more after its last one, which
// the arranging functions may read and which must then be 0.
inline constexpr int kValueRowSlack = 16;

// One row per layout: how the values of a picture lie in its array.
struct LayoutRow {
  BitLayout value;
  std::string_view name;
  std::string_view help;
  // The size entries at the array's start: 4 (16-bit little-endian width
  // and height), 2 (a byte each) or 0 (the size goes into #define lines).
  int size_bytes;
  // 8: the text lists bytes; 16: uint16_t entries (little-endian in
  // memory, as AVR and the hosts keep them).
  int entry_bits;
  // The value widths it arranges: bit b set when b bits fit.
  unsigned value_bits;
  // The bytes after the size entries for width x height values of `bits`.
  uint64_t (*Length)(int width, int height, int bits);
  // Writes the values of row y into `bitmap`, which starts zeroed and
  // holds Length bytes. `values` has kValueRowSlack zeros after the row.
  void (*Arrange)(const uint16_t* values, int y, int width, int height,
                  int bits, uint8_t* bitmap);
  // Reads the values of row y back from `bitmap`.
  void (*Unarrange)(const uint8_t* bitmap, int y, int width, int height,
                    int bits, uint16_t* values);

  bool Takes(int bits) const { return (value_bits >> bits) & 1; }
  bool HoldsSize() const { return size_bytes != 0; }
};

std::span<const LayoutRow> LayoutTable();
const LayoutRow& LayoutOf(BitLayout layout);

std::string_view NameOf(BitLayout layout);
std::optional<BitLayout> LayoutNamed(std::string_view name);
std::string LayoutNameList();

// Why a picture of width x height cannot be written in `layout`, or empty:
// the sprite layout holds each side in one byte.
std::string LayoutSizeProblem(BitLayout layout, int width, int height);

// The size entries that start an array of width x height in `layout`.
std::vector<uint8_t> SizeEntries(BitLayout layout, int width, int height);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_ARRAY_LAYOUTS_H_

// SPDX-License-Identifier: MIT
#include "core/fields/field_rules.h"

#include <cmath>
#include <cstddef>

namespace pixtrate {
namespace {

// The digit's value in the given base, or -1 when it is no digit of it.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

// Rounds to the nearest integer, halves to the even neighbour, without
// depending on the floating-point environment's rounding mode.
double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;  // exact for every finite double
  if (fraction > 0.5) return lower + 1.0;
  if (fraction < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// A computed side can lie far outside any integer type (a width of 2000000
// on a 1 x 2000 picture asks for a height of 4e9), so it is clamped while
// still a double. NaN, which only a zero-sized image could produce, is 1.
int ClampSide(double side) {
  if (!(side >= kMinOutputSide)) return kMinOutputSide;
  if (side > kMaxOutputSide) return kMaxOutputSide;
  return static_cast<int>(side);
}

}  // namespace

int32_t ReadFieldNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == '%')) {
    base = text[i] == '$' ? 16 : 2;
    ++i;
  }
  // Unsigned arithmetic wraps modulo 2^64 by definition.
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (negative) value = 0 - value;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

OutputSize ApplyOutputSize(int current_width, int current_height,
                           int32_t requested_width, int32_t requested_height,
                           bool keep_aspect) {
  double width = requested_width;
  double height = requested_height;
  if (keep_aspect) {
    // The side that leads is held to the bounds before the other follows
    // it, so that a typed 2500 gives the shape of 2000 and not of 2500.
    const double ratio = static_cast<double>(current_width) /
                         static_cast<double>(current_height);
    // A follower past the largest side would break the shape; the leading
    // side gives way instead, so that the follower is the largest side.
    if (requested_height == current_height) {
      width = ClampSide(width);
      height = RoundHalfEven(width / ratio);
      if (height > kMaxOutputSide) {
        height = kMaxOutputSide;
        width = RoundHalfEven(height * ratio);
      }
    } else {
      height = ClampSide(height);
      width = RoundHalfEven(height * ratio);
      if (width > kMaxOutputSide) {
        width = kMaxOutputSide;
        height = RoundHalfEven(width / ratio);
      }
    }
  }
  OutputSize size;
  size.width = ClampSide(width);
  size.height = ClampSide(height);
  size.width_changed = size.width != current_width;
  size.height_changed = size.height != current_height;
  return size;
}

}  // namespace pixtrate

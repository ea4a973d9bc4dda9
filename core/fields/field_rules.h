// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_FIELDS_FIELD_RULES_H_
#define PIXTRATE_CORE_FIELDS_FIELD_RULES_H_

#include <cstdint>
#include <string_view>

namespace pixtrate {

// The output size is never applied outside these bounds.
inline constexpr int kMinOutputSide = 1;
inline constexpr int kMaxOutputSide = 2000;

// Reads the number a user typed into a size or zoom field. Leading blanks and
// tabs are skipped, then one optional "+" or "-", then "$" and hexadecimal
// digits, "%" and binary digits, or decimal digits; reading stops at the first
// character that does not fit, and no digits read as 0. The arithmetic wraps
// modulo 2^64, the sign is applied last, and the low 32 bits are the result,
// so "4294967297" reads as 1 and "2147483648" as -2147483648.
int32_t ReadFieldNumber(std::string_view text);

struct OutputSize {
  int width = 0;
  int height = 0;
  // Whether each side differs from the working image's own size, that is,
  // whether its field has to be rewritten. A field that matches keeps the
  // text the user typed (such as "0122").
  bool width_changed = false;
  bool height_changed = false;
};

// The size to resample the working image (current_width x current_height) to,
// from the numbers read out of the fields. With keep_aspect, an untouched
// height means the width was edited and the height follows it; otherwise the
// height wins and the width follows. The leading side is held to
// kMinOutputSide..kMaxOutputSide first and the other follows the held value,
// halves rounding to the even neighbour. A follower past kMaxOutputSide is
// held there and the leading side follows it back (a 64 x 128 picture at a
// width of 2000 gives 1000 x 2000). A follower below kMinOutputSide is
// raised to it, which may break the ratio.
OutputSize ApplyOutputSize(int current_width, int current_height,
                           int32_t requested_width, int32_t requested_height,
                           bool keep_aspect);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FIELDS_FIELD_RULES_H_

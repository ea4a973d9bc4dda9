// SPDX-License-Identifier: MIT
#include "app/cli_options.h"

#include <algorithm>

#include "core/fields/field_rules.h"

namespace pixtrate {

std::optional<int> ParseSizeText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  int base = 10;
  if (!text.empty() && (text.front() == '$' || text.front() == '%')) {
    base = text.front() == '$' ? 16 : 2;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    int digit = base;  // not a digit
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit >= base) return std::nullopt;
    // Past the largest side it stays past it: leading zeros are fine, an
    // overflow is not possible.
    value = std::min(value * base + digit, kMaxOutputSide + 1);
  }
  if (value < kMinOutputSide || value > kMaxOutputSide) return std::nullopt;
  return value;
}

std::optional<int> ParseWholeNumber(std::string_view text, int min, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "app/ends_with.h"

namespace pixtrate {

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) !=
        end[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace pixtrate

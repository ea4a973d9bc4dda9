// SPDX-License-Identifier: MIT
#include "core/base/named_value.h"

namespace pixtrate {

std::string NameList(std::span<const std::string_view> names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Prints the names that arrays cannot take because a header uses them, one
// "HEADER NAME" line each, for name_clash_test.py to hold against avr-gcc.
#include <cstdio>

#include "core/code/array_name.h"

int main() {
  for (const pixtrate::TakenNames& row : pixtrate::TakenNameTable()) {
    for (const std::string_view name : row.names) {
      std::printf("%.*s %.*s\n", static_cast<int>(row.header.size()),
                  row.header.data(), static_cast<int>(name.size()),
                  name.data());
    }
  }
}

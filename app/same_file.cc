// SPDX-License-Identifier: MIT
#include "app/same_file.h"

#include <sys/stat.h>

namespace pixtrate {

const std::string* SameFileAsAny(const std::string& output,
                                 std::span<const std::string> inputs) {
  struct stat out {};
  if (stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) {
    return nullptr;
  }
  for (const std::string& input : inputs) {
    struct stat in {};
    if (stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
      return &input;
    }
  }
  return nullptr;
}

std::string OutputOverInputProblem(const std::optional<std::string>& output,
                                   std::span<const std::string> inputs) {
  if (!output) return {};
  const std::string* input = SameFileAsAny(*output, inputs);
  if (input == nullptr) return {};
  return "-o '" + *output + "' is the input '" + *input +
         "' itself; give another output file";
}

}  // namespace pixtrate

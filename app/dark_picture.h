// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_DARK_PICTURE_H_
#define PIXTRATE_APP_DARK_PICTURE_H_

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pixtrate {

// A black-and-white picture as a bitmap array holds it: one flag per pixel
// in reading order, 1 = dark (drawn black), 0 = light (white).
struct DarkPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dark;
};

// Receives a file's bytes piece by piece; false stops the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;

}  // namespace pixtrate

#endif  // PIXTRATE_APP_DARK_PICTURE_H_

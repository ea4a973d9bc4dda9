// SPDX-License-Identifier: MIT
#include "app/pam_writer.h"

#include <string>

namespace pixtrate {

bool WriteDarkPicturePam(const DarkPicture& picture, int scale,
                         const ByteSink& sink) {
  const size_t width = static_cast<size_t>(picture.width) * scale;
  const std::string header = "P7\nWIDTH " + std::to_string(width) +
                             "\nHEIGHT " +
                             std::to_string(picture.height * int64_t{scale}) +
                             "\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\n"
                             "ENDHDR\n";
  if (!sink(header)) return false;
  std::string row(width, '\0');
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* dark =
        picture.dark.data() + static_cast<size_t>(y) * picture.width;
    for (size_t x = 0; x < width; ++x) {
      row[x] = dark[x / static_cast<size_t>(scale)] ? '\0' : '\xFF';
    }
    for (int i = 0; i < scale; ++i) {
      if (!sink(row)) return false;
    }
  }
  return true;
}

}  // namespace pixtrate

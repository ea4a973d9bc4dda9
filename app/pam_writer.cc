// SPDX-License-Identifier: MIT
#include "app/pam_writer.h"

namespace pixtrate {

std::string EncodePam(const RasterImage& image) {
  const PixelLayout layout = image.Layout();
  const int channels = layout.BytesPerPixel();
  std::string pam = "P7\nWIDTH " + std::to_string(layout.width) + "\nHEIGHT " +
                    std::to_string(layout.height) + "\nDEPTH " +
                    std::to_string(channels) + "\nMAXVAL 255\nTUPLTYPE " +
                    (channels == 4 ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
  const size_t header = pam.size();
  pam.resize(header + static_cast<size_t>(layout.width) * layout.height *
                          static_cast<size_t>(channels));
  char* out = pam.data() + header;
  for (int y = 0; y < layout.height; ++y) {
    const uint8_t* p = image.pixels.get() + layout.Offset(0, y);
    for (int x = 0; x < layout.width; ++x, p += channels) {
      *out++ = static_cast<char>(p[2]);
      *out++ = static_cast<char>(p[1]);
      *out++ = static_cast<char>(p[0]);
      if (channels == 4) *out++ = static_cast<char>(p[3]);
    }
  }
  return pam;
}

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

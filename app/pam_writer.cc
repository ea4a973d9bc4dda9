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

}  // namespace pixtrate

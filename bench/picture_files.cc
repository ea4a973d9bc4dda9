// SPDX-License-Identifier: MIT
#include "bench/picture_files.h"

#include <jpeglib.h>

#include <cstdio>
#include <random>

namespace pixtrate {

std::vector<uint8_t> MakeRgb() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kSide) * kSide * 3);
  std::mt19937 random(7);
  uint8_t* p = rgb.data();
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x, p += 3) {
      const int noise = static_cast<int>(random() % 24);
      p[0] = static_cast<uint8_t>((x / 8 + noise) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 8 + noise) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 16 + noise) & 0xFF);
    }
  }
  return rgb;
}

void WriteJpeg(const std::filesystem::path& path,
               const std::vector<uint8_t>& rgb) {
  FILE* out = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = cinfo.image_height = kSide;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb.data()) +
                   static_cast<size_t>(cinfo.next_scanline) * kSide * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(out);
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "tests/input/fixture_files.h"

namespace pixtrate::testing {

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

Bytes MakeBmp(const BmpFields& fields) {
  Bytes info;
  Put32(info, static_cast<uint32_t>(fields.header));
  if (fields.header == 12) {
    Put16(info, static_cast<uint32_t>(fields.width));
    Put16(info, static_cast<uint32_t>(fields.height));
    Put16(info, static_cast<uint32_t>(fields.planes));
    Put16(info, static_cast<uint32_t>(fields.bpp));
  } else {
    Put32(info, static_cast<uint32_t>(fields.width));
    Put32(info, static_cast<uint32_t>(fields.height));
    Put16(info, static_cast<uint32_t>(fields.planes));
    Put16(info, static_cast<uint32_t>(fields.bpp));
    Put32(info, fields.compression);
    Put32(info, static_cast<uint32_t>(fields.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, fields.colours_used);
    Put32(info, 0);
    for (uint32_t mask : fields.masks) Put32(info, mask);
    if (info.size() < static_cast<size_t>(fields.header)) {
      info.resize(static_cast<size_t>(fields.header));
    }
  }
  for (ColorValue c : fields.palette) {
    info.push_back(static_cast<uint8_t>(BlueOf(c)));
    info.push_back(static_cast<uint8_t>(GreenOf(c)));
    info.push_back(static_cast<uint8_t>(RedOf(c)));
    if (fields.header != 12) info.push_back(0);
  }
  const size_t offset =
      fields.pixel_offset != 0 ? fields.pixel_offset : 14 + info.size();
  const size_t size =
      fields.file_size != 0 ? fields.file_size : offset + fields.pixels.size();
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<uint32_t>(size));
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(offset));
  file.insert(file.end(), info.begin(), info.end());
  file.resize(offset);
  file.insert(file.end(), fields.pixels.begin(), fields.pixels.end());
  file.resize(size);
  return file;
}

Bytes TgaHeader(int type, int width, int height, int depth, int descriptor,
                int id_length, int map_length, int map_entry) {
  Bytes b = {static_cast<uint8_t>(id_length),
             map_length ? uint8_t{1} : uint8_t{0}, static_cast<uint8_t>(type)};
  Put16(b, 0);
  Put16(b, static_cast<uint32_t>(map_length));
  b.push_back(static_cast<uint8_t>(map_entry));
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, static_cast<uint32_t>(width));
  Put16(b, static_cast<uint32_t>(height));
  b.push_back(static_cast<uint8_t>(depth));
  b.push_back(static_cast<uint8_t>(descriptor));
  return b;
}

Bytes With(Bytes header, const Bytes& rest) {
  header.insert(header.end(), rest.begin(), rest.end());
  return header;
}

}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
#include "app/png_writer.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "input/png_library.h"

namespace pixtrate {
namespace {

// libpng's functions once the writing has loaded them: libpng calls back
// into this file only after that.
const Libpng& Png() { return *LoadLibpng(); }

// Everything the writing needs, made before libpng runs: a libpng error
// longjmps out of WriteRows, so nothing there may need a destructor.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const ByteSink* sink = nullptr;
  std::vector<png_byte> row;

  ~PngWriter() {
    if (png != nullptr) Png().png_destroy_write_struct(&png, &info);
  }
};

[[noreturn]] void QuietError(png_structp png, png_const_charp) {
  Png().png_longjmp(png, 1);
  std::abort();  // png_longjmp never returns; its pointer's type cannot say so
}
void QuietWarning(png_structp, png_const_charp) {}

void WriteToSink(png_structp png, png_bytep data, size_t size) {
  auto* writer = static_cast<PngWriter*>(Png().png_get_io_ptr(png));
  if (!(*writer->sink)(
          std::string_view(reinterpret_cast<const char*>(data), size))) {
    Png().png_error(png, "write failed");
  }
}
void NoFlush(png_structp) {}

bool WriteRows(PngWriter& writer, const DarkPicture& picture, int scale) {
  png_structp png = writer.png;
  png_infop info = writer.info;
  if (setjmp(Png().JumpBuffer(png))) return false;
  Png().png_set_write_fn(png, &writer, WriteToSink, NoFlush);
  const auto width = static_cast<png_uint_32>(picture.width * scale);
  Png().png_set_IHDR(png, info, width,
                     static_cast<png_uint_32>(picture.height * scale), 1,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_write_info(png, info);
  png_bytep row = writer.row.data();
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* dark =
        picture.dark.data() + static_cast<size_t>(y) * picture.width;
    // 1-bit grey: the leftmost pixel in the high bit, 1 = white.
    std::memset(row, 0, writer.row.size());
    for (png_uint_32 x = 0; x < width; ++x) {
      if (!dark[x / static_cast<png_uint_32>(scale)]) {
        row[x / 8] = static_cast<png_byte>(row[x / 8] | (0x80u >> (x % 8)));
      }
    }
    for (int i = 0; i < scale; ++i) Png().png_write_row(png, row);
  }
  Png().png_write_end(png, info);
  return true;
}

}  // namespace

bool WriteDarkPicturePng(const DarkPicture& picture, int scale,
                         const ByteSink& sink) {
  if (LoadLibpng() == nullptr) return false;
  PngWriter writer;
  writer.sink = &sink;
  writer.row.resize((static_cast<size_t>(picture.width) * scale + 7) / 8);
  writer.png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             QuietError, QuietWarning);
  if (writer.png == nullptr) return false;
  writer.info = Png().png_create_info_struct(writer.png);
  if (writer.info == nullptr) return false;
  return WriteRows(writer, picture, scale);
}

}  // namespace pixtrate

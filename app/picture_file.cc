// SPDX-License-Identifier: MIT
#include "app/picture_file.h"

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ends_with.h"
#include "input/png_library.h"

namespace pixtrate {
namespace {

// libpng's functions once the writing has loaded them: libpng calls back
// into this file only after that.
const Libpng& Png() { return *LoadLibpng(); }

// One row per kind of picture: its PAM tuple type and its PNG colour type.
struct ChannelKind {
  std::string_view pam_tuple_type;
  int png_color_type;
};
constexpr ChannelKind kChannelKinds[] = {
    {"GRAYSCALE", PNG_COLOR_TYPE_GRAY},
    {"GRAYSCALE_ALPHA", PNG_COLOR_TYPE_GRAY_ALPHA},
    {"RGB", PNG_COLOR_TYPE_RGB},
    {"RGB_ALPHA", PNG_COLOR_TYPE_RGB_ALPHA},
};

bool Describable(const PictureRows& picture) {
  return picture.width > 0 && picture.height > 0 && picture.channels >= 1 &&
         picture.channels <= 4 && picture.fill_row;
}

const ChannelKind& KindOf(const PictureRows& picture) {
  return kChannelKinds[picture.channels - 1];
}

bool WritePam(const PictureRows& picture, const ByteSink& sink) {
  std::string header = "P7\nWIDTH " + std::to_string(picture.width) +
                       "\nHEIGHT " + std::to_string(picture.height) +
                       "\nDEPTH " + std::to_string(picture.channels) +
                       "\nMAXVAL 255\nTUPLTYPE ";
  header.append(KindOf(picture).pam_tuple_type).append("\nENDHDR\n");
  if (!sink(header)) return false;
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) *
                           static_cast<size_t>(picture.channels));
  for (int y = 0; y < picture.height; ++y) {
    picture.fill_row(y, row.data());
    if (!sink(std::string_view(reinterpret_cast<const char*>(row.data()),
                               row.size()))) {
      return false;
    }
  }
  return true;
}

// Everything the PNG writing needs, made before libpng runs: a libpng error
// longjmps out of WritePngRows, so nothing there may need a destructor.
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

bool WritePngRows(PngWriter& writer, const PictureRows& picture) {
  png_structp png = writer.png;
  png_infop info = writer.info;
  if (setjmp(Png().JumpBuffer(png))) return false;
  Png().png_set_write_fn(png, &writer, WriteToSink, NoFlush);
  Png().png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                     static_cast<png_uint_32>(picture.height), 8,
                     KindOf(picture).png_color_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    picture.fill_row(y, writer.row.data());
    Png().png_write_row(png, writer.row.data());
  }
  Png().png_write_end(png, info);
  return true;
}

bool WritePng(const PictureRows& picture, const ByteSink& sink) {
  if (LoadLibpng() == nullptr) return false;
  PngWriter writer;
  writer.sink = &sink;
  writer.row.resize(static_cast<size_t>(picture.width) *
                    static_cast<size_t>(picture.channels));
  writer.png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             QuietError, QuietWarning);
  if (writer.png == nullptr) return false;
  writer.info = Png().png_create_info_struct(writer.png);
  if (writer.info == nullptr) return false;
  return WritePngRows(writer, picture);
}

}  // namespace

PictureRows RowsOfImage(const RasterImage& image) {
  const PixelLayout layout = image.Layout();
  const int channels = layout.BytesPerPixel();
  return {layout.width, layout.height, channels,
          [&image, layout, channels](int y, uint8_t* row) {
            // Stored blue, green, red (, alpha).
            const uint8_t* p = image.pixels.get() + layout.Offset(0, y);
            for (int x = 0; x < layout.width; ++x, p += channels) {
              *row++ = p[2];
              *row++ = p[1];
              *row++ = p[0];
              if (channels == 4) *row++ = p[3];
            }
          }};
}

std::optional<PictureFormat> PictureFormatForPath(std::string_view path) {
  if (EndsWithNoCase(path, ".pam")) return PictureFormat::kPam;
  if (EndsWithNoCase(path, ".png")) return PictureFormat::kPng;
  return std::nullopt;
}

bool WritePicture(const PictureRows& picture, PictureFormat format,
                  const ByteSink& sink) {
  if (!Describable(picture)) return false;
  return format == PictureFormat::kPng ? WritePng(picture, sink)
                                       : WritePam(picture, sink);
}

}  // namespace pixtrate

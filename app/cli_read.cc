// SPDX-License-Identifier: MIT
#include "app/cli_read.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/cli_output.h"
#include "app/code_reader.h"
#include "app/pam_writer.h"
#include "app/png_writer.h"
#include "core/bit_layouts.h"
#include "core/file_replacer.h"

namespace pixtrate {
namespace {

// The largest picture `read` writes, enlarged: as many pixels as the
// loader accepts, so that whatever it writes can be loaded again.
constexpr uint64_t kMostPixels = uint64_t{1} << 28;

bool ReadWholeFile(const std::string& path, std::string* text,
                   std::string* reason) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *reason = SystemErrorText(errno);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text->append(buffer, got);
  }
  const bool ok = std::ferror(file) == 0;
  if (!ok) *reason = SystemErrorText(errno);
  std::fclose(file);
  return ok;
}

// The array's picture by the options, or false with the reason.
bool PictureOf(const CliOptions& options, const CodeFile& file,
               DarkPicture* picture, std::string* reason) {
  const CodeArray* array = nullptr;
  if (options.name_given) {
    array = file.Find(options.code.name);
    if (array == nullptr) {
      *reason = "there is no array named " + options.code.name;
      return false;
    }
  } else if (file.arrays.empty()) {
    *reason = "there is no array in it";
    return false;
  } else {
    array = &file.arrays.front();
  }
  if (!array->problem.empty()) {
    *reason = "the array " + array->name + " cannot be read: " + array->problem;
    return false;
  }

  const BitLayout layout = options.code.layout;
  const std::vector<uint8_t>& bytes = array->bytes;
  const size_t header = SizeHeaderLength(layout);
  uint64_t width = 0, height = 0;
  if (header != 0) {
    if (bytes.size() < header) {
      *reason = "the array " + array->name + " holds " +
                std::to_string(bytes.size()) + " bytes, too few for the " +
                std::to_string(header) + " size bytes of the " +
                std::string(NameOf(layout)) + " layout";
      return false;
    }
    width = layout == BitLayout::kSprite ? bytes[0] : bytes[0] | bytes[1] << 8;
    height = layout == BitLayout::kSprite ? bytes[1] : bytes[2] | bytes[3] << 8;
  } else if (options.width_text) {
    // Both were checked when the options were read.
    width = ParseWholeNumber(*options.width_text, 1, kMaxReadSide).value_or(0);
    height =
        ParseWholeNumber(*options.height_text, 1, kMaxReadSide).value_or(0);
  } else {
    const auto w = file.defines.find(array->name + "_width");
    const auto h = file.defines.find(array->name + "_height");
    if (w == file.defines.end() || h == file.defines.end()) {
      *reason = "the size of " + array->name +
                " is not known: give --width "
                "and --height, or '#define " +
                array->name + "_width' and '_height'";
      return false;
    }
    width = w->second;
    height = h->second;
  }
  if (width == 0 || height == 0 || width > kMaxReadSide ||
      height > kMaxReadSide) {
    *reason = "the array " + array->name + " gives a size of " +
              std::to_string(width) + " x " + std::to_string(height) +
              "; each side must be 1 to " + std::to_string(kMaxReadSide);
    return false;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const uint64_t needed = BitmapLength(layout, w, h);
  if (bytes.size() - header < needed) {
    *reason = "the array " + array->name + " holds " +
              std::to_string(bytes.size()) + " bytes; a " + std::to_string(w) +
              " x " + std::to_string(h) + " picture in the " +
              std::string(NameOf(layout)) + " layout needs " +
              std::to_string(header + needed);
    return false;
  }
  const uint64_t scaled = width * height *
                          static_cast<uint64_t>(options.scale) *
                          static_cast<uint64_t>(options.scale);
  if (scaled > kMostPixels) {
    *reason = "the picture would have " + std::to_string(scaled) +
              " pixels, more than " + std::to_string(kMostPixels);
    return false;
  }
  picture->width = w;
  picture->height = h;
  picture->dark =
      UnpackDarkPixels(layout, std::span(bytes).subspan(header), w, h);
  return true;
}

}  // namespace

int RunRead(const CliOptions& options) {
  const std::string& path = options.input();
  std::string text, reason;
  if (!ReadWholeFile(path, &text, &reason)) {
    Complain(path, reason);
    return kExitFailed;
  }
  const std::optional<CodeFile> file = ReadCode(text, &reason);
  DarkPicture picture;
  if (!file || !PictureOf(options, *file, &picture, &reason)) {
    Complain(path, reason);
    return kExitFailed;
  }
  CliOutput output(options.output);
  const ByteSink sink = [&](std::string_view bytes) {
    return output.Write(bytes);
  };
  const bool encoded =
      output.Open() &&
      (EndsWithNoCase(*options.output, ".png")
           ? WriteDarkPicturePng(picture, options.scale, sink)
           : WriteDarkPicturePam(picture, options.scale, sink));
  if (!encoded || !output.Commit()) {
    Complain(output.name(),
             output.error().empty() ? "cannot be written" : output.error());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace pixtrate

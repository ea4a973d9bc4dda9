// SPDX-License-Identifier: MIT
#include "app/cli_read.h"

#include <span>
#include <string>

#include "app/cli_output.h"
#include "app/picture_file.h"
#include "core/code/array_picture.h"
#include "core/code/code_reader.h"
#include "core/font/font_drawing.h"
#include "core/font/font_layouts.h"
#include "input/picture_signature.h"

namespace pixtrate {
namespace {

// The largest picture `read` writes, enlarged: as many pixels as the
// loader accepts, so that whatever it writes can be loaded again.
constexpr uint64_t kMostPixels = uint64_t{1} << 28;

ReadRequest RequestOf(const CliOptions& options) {
  ReadRequest request;
  request.format = options.code.format;
  if (options.layout_given) request.layout = options.code.layout;
  if (options.name_given) request.name = options.code.name;
  if (options.width_text && options.height_text) {
    // Both were checked when the options were read.
    request.width = ParseWholeNumber(*options.width_text, 1, kMaxReadSide);
    request.height = ParseWholeNumber(*options.height_text, 1, kMaxReadSide);
  }
  return request;
}

// The picture's rows, each pixel drawn scale x scale.
PictureRows ScaledRows(const ArrayPicture& picture, int scale) {
  PictureRows rows;
  rows.width = picture.width() * scale;
  rows.height = picture.height() * scale;
  rows.channels = picture.channels();
  rows.fill_row = [&picture, scale, row = std::vector<uint8_t>()](
                      int y, uint8_t* out) mutable {
    const size_t channels = static_cast<size_t>(picture.channels());
    row.resize(static_cast<size_t>(picture.width()) * channels);
    picture.Row(y / scale, row.data());
    for (int x = 0; x < picture.width(); ++x) {
      for (int k = 0; k < scale; ++k) {
        for (size_t c = 0; c < channels; ++c) *out++ = row[x * channels + c];
      }
    }
  };
  return rows;
}

// What a file that `read` refuses is, when its first bytes are a
// picture's: that says more than where the C reading stopped (at a NUL
// byte, or with no array found). The signatures are the reader table's
// formats, the ones convert reads, so the advice holds.
std::string PictureFileReason(const std::string& leading,
                              const std::string& reason) {
  const ImageDecoder* reader = PictureBySignature(std::span(
      reinterpret_cast<const uint8_t*>(leading.data()), leading.size()));
  if (reader == nullptr) return reason;
  const std::string name(reader->name);
  const bool vowel = name.find_first_of("AEIOU") == 0;
  return std::string("it is ") + (vowel ? "an " : "a ") + name +
         " picture: use convert";
}

// Writes the picture's rows to the output; the exit status.
int WriteRows(const CliOptions& options, const PictureRows& rows) {
  CliOutput output(options.output);
  const ByteSink sink = [&](std::string_view bytes) {
    return output.Write(bytes);
  };
  const bool encoded =
      output.Open() &&
      WritePicture(
          rows,
          PictureFormatForPath(*options.output).value_or(PictureFormat::kPam),
          sink);
  if (!encoded || !output.Commit()) {
    Complain(output.name(),
             output.error().empty() ? "cannot be written" : output.error());
    return kExitFailed;
  }
  return kExitOk;
}

// The font's glyphs, or its --text, drawn in grey, each pixel scale x
// scale.
int DrawFont(const CliOptions& options, const FontFound& font) {
  FontDrawing drawing;
  std::string problem;
  const bool drawn =
      options.drawn_text
          ? DrawFontText(font.glyphs, *options.drawn_text, &drawing, &problem)
          : DrawFontSheet(font.glyphs, &drawing, &problem);
  const uint64_t scaled = uint64_t(drawing.width) * uint64_t(drawing.height) *
                          static_cast<uint64_t>(options.scale) *
                          static_cast<uint64_t>(options.scale);
  if (drawn && scaled > kMostPixels) {
    problem = "the picture would have " + std::to_string(scaled) +
              " pixels, more than " + std::to_string(kMostPixels);
  }
  if (!problem.empty()) {
    Complain(options.input(), problem);
    return kExitFailed;
  }
  const int scale = options.scale;
  PictureRows rows;
  rows.width = drawing.width * scale;
  rows.height = drawing.height * scale;
  rows.channels = 1;
  rows.fill_row = [&drawing, scale](int y, uint8_t* out) {
    const uint8_t* row =
        &drawing.grey[static_cast<size_t>(y / scale) * drawing.width];
    for (int x = 0; x < drawing.width * scale; ++x) *out++ = row[x / scale];
  };
  return WriteRows(options, rows);
}

}  // namespace

int RunRead(const CliOptions& options) {
  const std::string& path = options.input();
  std::string reason;
  std::string leading;
  const std::optional<CodeFile> file =
      ReadCodeFile(path, &reason, &leading, kSignatureBytes);
  // A font is read unless the options describe a picture's array.
  if (file && !options.layout_given && !options.width_text &&
      !options.height_text) {
    const FontLayoutRow* layout = nullptr;
    const std::optional<FontFound> font = ReadFontCode(
        *file, options.name_given ? options.code.name : "", &layout, &reason);
    if (font) return DrawFont(options, *font);
    if (!reason.empty()) {
      Complain(path, reason);
      return kExitFailed;
    }
  }
  if (file && options.drawn_text) {
    Complain(path,
             options.layout_given || options.width_text || options.height_text
                 ? "--text draws with a font, which is read without "
                   "--layout, --width and --height"
                 : "there is no font in it for --text to draw with");
    return kExitFailed;
  }
  std::optional<ArrayPicture> picture;
  if (file) picture = ArrayPicture::Open(*file, RequestOf(options), &reason);
  if (!picture) {
    Complain(path, PictureFileReason(leading, reason));
    return kExitFailed;
  }
  const uint64_t scaled = uint64_t(picture->width()) *
                          uint64_t(picture->height()) *
                          static_cast<uint64_t>(options.scale) *
                          static_cast<uint64_t>(options.scale);
  if (scaled > kMostPixels) {
    Complain(path, "the picture would have " + std::to_string(scaled) +
                       " pixels, more than " + std::to_string(kMostPixels));
    return kExitFailed;
  }
  return WriteRows(options, ScaledRows(*picture, options.scale));
}

}  // namespace pixtrate

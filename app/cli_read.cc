// SPDX-License-Identifier: MIT
#include "app/cli_read.h"

#include <span>
#include <string>

#include "app/cli_output.h"
#include "app/picture_file.h"
#include "core/code/array_picture.h"
#include "core/code/code_reader.h"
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

}  // namespace

int RunRead(const CliOptions& options) {
  const std::string& path = options.input();
  std::string reason;
  std::string leading;
  const std::optional<CodeFile> file =
      ReadCodeFile(path, &reason, &leading, kSignatureBytes);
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
  CliOutput output(options.output);
  const ByteSink sink = [&](std::string_view bytes) {
    return output.Write(bytes);
  };
  const bool encoded =
      output.Open() &&
      WritePicture(
          ScaledRows(*picture, options.scale),
          PictureFormatForPath(*options.output).value_or(PictureFormat::kPam),
          sink);
  if (!encoded || !output.Commit()) {
    Complain(output.name(),
             output.error().empty() ? "cannot be written" : output.error());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace pixtrate

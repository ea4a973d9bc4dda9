// SPDX-License-Identifier: MIT
#include "input/loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "input/decode_sequence.h"
#include "input/file_bytes.h"
#include "input/font_file.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

// A refusal that knows more than "not mine" wins over one that does not.
void NoteFailure(LoadFailure seen, LoadFailure* kept) {
  if (seen != LoadFailure::kNone && seen != LoadFailure::kNotRecognised &&
      *kept == LoadFailure::kNotRecognised) {
    *kept = seen;
  }
}

}  // namespace

std::vector<std::string_view> ReaderOrder() {
  std::vector<std::string_view> names;
  for (const ImageDecoder* reader : ReaderTable()) {
    names.push_back(reader->name);
  }
  return names;
}

std::optional<RasterImage> LoadImage(const std::string& path,
                                     LoadFailure* failure,
                                     RowProgress* progress,
                                     LoadReport* report) {
  LoadFailure ignored;
  if (failure == nullptr) failure = &ignored;
  FileBytes file;
  *failure = ReadWholeFile(path, &file);
  if (*failure != LoadFailure::kNone) return std::nullopt;
  return LoadImageBytes(file.span(), path, failure, nullptr, progress, report);
}

std::optional<RasterImage> LoadImageBytes(std::span<const uint8_t> bytes,
                                          const std::string& path,
                                          LoadFailure* failure,
                                          const ImageDecoder** reader,
                                          RowProgress* progress,
                                          LoadReport* report) {
  LoadFailure ignored;
  if (failure == nullptr) failure = &ignored;
  LoadFailure kept = LoadFailure::kNotRecognised;
  for (const ImageDecoder* candidate : ReaderTable()) {
    DecodeOutcome outcome =
        RunDecoder(*candidate, bytes, path, RowsBottomUp, progress);
    if (!outcome.accepted) {
      // A reader that knows the file for a variant of its format it does not
      // read has the last word: TGA, which has no signature, would otherwise
      // take a cursor or an OS/2 2.x bitmap whose third byte is 2 or 10.
      if (outcome.failure == LoadFailure::kUnsupported) {
        *failure = outcome.failure;
        return std::nullopt;
      }
      NoteFailure(outcome.failure, &kept);
      continue;
    }
    // A decode that stopped early still loads: its reason is no failure.
    *failure =
        outcome.image ? LoadFailure(LoadFailure::kNone) : outcome.failure;
    if (reader != nullptr) *reader = candidate;
    if (report != nullptr) {
      report->reader = candidate;
      report->frame_count = outcome.frame_count;
      report->shortfall = std::move(outcome.shortfall);
    }
    return std::move(outcome.image);
  }
  *failure = kept == LoadFailure::kNotRecognised && LooksLikeFont(bytes)
                 ? LoadFailure::NotRecognised(
                       "a font, not a picture: pixtrate-cli font converts it")
                 : kept;
  return std::nullopt;
}

NativeImage LoadImageFile(ImageTable& table, ImageId slot,
                          const std::string& path, LoadFailure* failure,
                          RowProgress* progress, LoadReport* report) {
  table.ReleaseImage(slot);
  std::optional<RasterImage> image = LoadImage(path, failure, progress, report);
  if (!image || !table.Store(slot, std::move(*image))) return {};
  return table.NativeImageHandle(slot);
}

LoadFailure LoadFailure::System(int error_number) {
  LoadFailure failure(error_number == ENOENT || error_number == ENOTDIR
                          ? kNotFound
                          : kUnreadable);
  char buffer[128];
  // The GNU strerror_r gives the system's text, which for a known error
  // lives as long as the program; only an unknown one is put in `buffer`.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  if (text != buffer) failure.text_ = text;
  return failure;
}

const char* LoadFailure::text() const {
  if (text_ != nullptr) return text_;
  switch (kind_) {
    case kNone:
      return "no failure";
    case kNotFound:
      return "No such file or directory";
    case kUnreadable:
      return "unreadable";
    case kNotRecognised:
      return "not a recognised image";
    case kBadHeader:
      return "invalid image header";
    case kUnsupported:
      return "unsupported image variant";
    case kTooLarge:
      return "too large";
    case kNoMemory:
      return "out of memory";
  }
  return "unknown failure";
}

std::string CutShort(std::string_view missing) {
  return "is cut short: " + std::string(missing);
}

std::string Damaged(std::string_view missing) {
  return "is damaged: " + std::string(missing);
}

std::string MissingRows(int first, int total) {
  if (first == total - 1) {
    return "row " + std::to_string(first) + " of " + std::to_string(total) +
           " is missing";
  }
  return "rows " + std::to_string(first) + " to " + std::to_string(total - 1) +
         " of " + std::to_string(total) + " are missing";
}

std::string_view DescribeLoadFailure(LoadFailure failure) {
  return failure.text();
}

}  // namespace pixtrate

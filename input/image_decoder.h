// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_IMAGE_DECODER_H_
#define PIXTRATE_INPUT_IMAGE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/image/row_progress.h"

namespace pixtrate {

// Why a load failed. The loading operations keep their plain results; this
// is for messages (the window, the CLI) and for tests. It compares and
// switches as its kind; a failure may carry a text that says more (the
// system's reason, or what the refused file is), which DescribeLoadFailure
// gives.
class LoadFailure {
 public:
  enum Kind {
    kNone,
    kNotFound,       // no file at the path
    kUnreadable,     // the file exists but cannot be read
    kNotRecognised,  // no reader accepts the content
    kBadHeader,      // a reader accepted the signature, the header is invalid
    kUnsupported,    // a valid file of a variant that is not read
    kTooLarge,       // a side above 32767 or more than kMaxPixels pixels
    kNoMemory,
  };

  constexpr LoadFailure(Kind kind = kNone) : kind_(kind) {}  // NOLINT
  constexpr operator Kind() const { return kind_; }          // NOLINT

  // A file the system cannot open or read: the text is the system's own
  // (strerror's), so every command words one fault alike.
  static LoadFailure System(int error_number);
  // A file that is recognised but of a variant that is not read. `what`
  // names it as a message shows it: "a colour-mapped TGA picture".
  static constexpr LoadFailure Unsupported(const char* what) {
    return WithText(kUnsupported, what);
  }

  // A file that no reader takes, which is known for something else: `what`
  // says what, and which command reads it.
  static constexpr LoadFailure NotRecognised(const char* what) {
    return WithText(kNotRecognised, what);
  }

  // A header that cannot be read, with a text that says what it lacks:
  // "a WebP file without picture data".
  static constexpr LoadFailure BadHeader(const char* what) {
    return WithText(kBadHeader, what);
  }

  // The kind's own text unless the failure carries a text of its own;
  // static storage, never null.
  const char* text() const;

 private:
  static constexpr LoadFailure WithText(Kind kind, const char* what) {
    LoadFailure failure(kind);
    failure.text_ = what;
    return failure;
  }

  Kind kind_;
  const char* text_ = nullptr;  // static storage
};
std::string_view DescribeLoadFailure(LoadFailure failure);

// What a picture that loads lacks because its file ends early or breaks
// after its header, worded to follow the file's name in a message: "is cut
// short: rows 300 to 499 of 500 are missing". Empty when nothing is missing.
std::string CutShort(std::string_view missing);
std::string Damaged(std::string_view missing);
// "rows 300 to 499 of 500 are missing", or "row 499 of 500 is missing":
// rows `first` to `total` - 1, counted from 0.
std::string MissingRows(int first, int total);

// The target stores its rows bottom-up: picture row y goes to stored row
// height - 1 - y.
inline constexpr int RowsBottomUp = 2;

// Larger pictures are refused before anything of their size is allocated, so
// a small file cannot make the tool ask for gigabytes.
inline constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

// A decoder's own values between its accepting probe and FinishDecode:
// library handles, buffers, error managers.
struct DecoderData {
  virtual ~DecoderData() = default;
};

struct ImageDecoder;

// One record per load; every field starts zeroed.
struct DecodeState {
  const ImageDecoder* decoder = nullptr;
  std::string path;
  std::span<const uint8_t> bytes;  // the whole file, read once by the loader
  int width = 0;
  int height = 0;
  int depth = 0;         // of the target bitmap: 24 or 32
  int source_depth = 0;  // bits per pixel that the file declares
  std::unique_ptr<DecoderData> data;
  LoadFailure failure = LoadFailure::kNone;
  // Set by a decode step that found part of the file missing (CutShort,
  // Damaged); a decode that reports an incomplete picture without it gets
  // a general one.
  std::string shortfall;
  // The pictures the file holds, for formats with frames, as far as the
  // decode step could count them.
  int frame_count = 1;
  // Set while a reader that writes its rows top row first may tell how far
  // it has come (RowsFinished), for someone reading the rows as they come.
  RowProgress* progress = nullptr;

  void RowsFinished(int rows) const {
    if (progress != nullptr) progress->Finished(rows);
  }
};

class FrameSource;

// Three operations: a cheap probe that decides from the content and fills the
// size and depths (holding nothing when it refuses), a decode into a zeroed
// target bitmap, and a finish that releases what the probe and decode kept.
// A decode that stops early still leaves a loaded image; undecoded pixels
// stay 0. Each reader's file defines its operations and puts them in its
// row of the reader table (reader_table.h) with the format's facts.
struct ReaderOperations {
  bool (*ProbeImage)(DecodeState& state);
  bool (*DecodeImage)(DecodeState& state, uint8_t* pixels, size_t stride,
                      int flags);
  void (*FinishDecode)(DecodeState& state);
};

// A format that holds several pictures, one after another: opens the
// sequence on the bytes, which must outlive it, or gives null and the
// reason.
using FrameOpener = std::unique_ptr<FrameSource> (*)(
    std::span<const uint8_t> bytes, LoadFailure* failure);

// One row of the reader table: a format's facts and its reader. Every list
// of formats (the open dialog's filter, the CLI's usage, the desktop entry,
// the manual pages, the README, the fuzz targets) is made from the rows or
// checked against them.
struct ImageDecoder {
  std::string_view name;         // as messages and lists give it: "PNG"
  std::string_view description;  // one line
  // Lower case, without the dot, separated by spaces; the first is the
  // format's key (the fuzz target's name).
  std::string_view suffixes;
  std::string_view mime_types;  // separated by spaces
  FrameOpener OpenFrames;       // null: one picture per file
  const ReaderOperations* operations;

  bool HasFrames() const { return OpenFrames != nullptr; }
};

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_IMAGE_DECODER_H_

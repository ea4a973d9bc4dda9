// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_IMAGE_DECODER_H_
#define PIXTRATE_INPUT_IMAGE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pixtrate {

// Why a load failed. The loading operations keep their plain results; this
// is for messages (the window, the CLI) and for tests.
enum class LoadFailure {
  kNone,
  kNotFound,       // no file at the path
  kUnreadable,     // the file exists but cannot be read
  kNotRecognised,  // no reader accepts the content
  kBadHeader,      // a reader accepted the signature, the header is invalid
  kUnsupported,    // a valid file of a variant that is not read
  kTooLarge,       // a side above 32767 or more than kMaxPixels pixels
  kNoMemory,
};
std::string_view DescribeLoadFailure(LoadFailure failure);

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
};

// Three operations: a cheap probe that decides from the content and fills the
// size and depths (holding nothing when it refuses), a decode into a zeroed
// target bitmap, and a finish that releases what the probe and decode kept.
// A decode that stops early still leaves a loaded image; undecoded pixels
// stay 0.
struct ImageDecoder {
  std::string_view name;
  bool (*ProbeImage)(DecodeState& state);
  bool (*DecodeImage)(DecodeState& state, uint8_t* pixels, size_t stride,
                      int flags);
  void (*FinishDecode)(DecodeState& state);
};

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_IMAGE_DECODER_H_

// SPDX-License-Identifier: MIT
#include "input/frame_reader.h"

#include <optional>
#include <utility>

#include "input/frame_source.h"
#include "input/loader.h"

namespace pixtrate {
namespace {

// The one picture of a format without frames, or of an animation whose
// frames cannot be had (a WebP animation cut short keeps its first frame).
class StillFrame : public FrameSource {
 public:
  explicit StillFrame(RasterImage image) : image_(std::move(image)) {}
  int FrameCount() const override { return 1; }
  bool Next(RasterImage* frame, int* delay_ms, LoadFailure* failure) override {
    *failure = LoadFailure::kNone;
    if (!image_) return false;
    *frame = std::move(*image_);
    image_.reset();
    *delay_ms = 0;
    return true;
  }

 private:
  std::optional<RasterImage> image_;
};

}  // namespace

FrameReader::~FrameReader() = default;

std::unique_ptr<FrameReader> FrameReader::Open(const std::string& path,
                                               LoadFailure* failure) {
  LoadFailure ignored;
  if (failure == nullptr) failure = &ignored;
  std::unique_ptr<FrameReader> reader(new FrameReader);
  *failure = ReadWholeFile(path, &reader->file_);
  if (*failure != LoadFailure::kNone) return nullptr;
  // The loader decides which reader takes the file, as for any load; its
  // picture stands in when the frames cannot be read.
  std::optional<RasterImage> first = LoadImageBytes(
      reader->file_.span(), path, failure, nullptr, nullptr, &reader->report_);
  if (!first) return nullptr;
  const ImageDecoder* format = reader->report_.reader;
  if (format->HasFrames()) {
    LoadFailure frames_failure;
    reader->source_ = format->OpenFrames(reader->file_.span(), &frames_failure);
  }
  if (!reader->source_) {
    reader->source_ = std::make_unique<StillFrame>(std::move(*first));
  }
  return reader;
}

int FrameReader::FrameCount() const { return source_->FrameCount(); }

bool FrameReader::Next(RasterImage* frame, int* delay_ms) {
  int ignored = 0;
  return source_->Next(frame, delay_ms != nullptr ? delay_ms : &ignored,
                       &failure_);
}

}  // namespace pixtrate

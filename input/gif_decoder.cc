// SPDX-License-Identifier: MIT
// GIF files through giflib. The first frame is the picture, drawn on the
// logical screen as a viewer shows it: 32-bit where it has transparency (a
// transparent colour index, or a first frame that leaves part of the screen
// uncovered), else 24-bit. The source depth is the bits per pixel of the
// colour table the first frame uses. The frame reader gets every frame,
// composed with each frame's disposal.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/frame_source.h"
#include "input/gif_stream.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

struct GifData : DecoderData {
  GifStream stream;
  GifFrame first;
};

bool ProbeGif(DecodeState& state) {
  if (!GifStream::HasSignature(state.bytes)) return false;
  auto data = std::make_unique<GifData>();
  LoadFailure failure;
  if (!data->stream.Open(state.bytes, &failure) ||
      !data->stream.NextFrame(&data->first, &failure)) {
    // A file without a single frame has nothing to show.
    state.failure = failure;
    if (failure == LoadFailure::kNone) state.failure = LoadFailure::kBadHeader;
    return false;
  }
  const GifStream& stream = data->stream;
  state.width = stream.width();
  state.height = stream.height();
  const bool transparent = data->first.transparent >= 0 ||
                           !data->first.Covers(stream.width(), stream.height());
  state.depth = transparent ? 32 : 24;
  state.source_depth = std::max(stream.frame_bits(), 1);
  state.data = std::move(data);
  return true;
}

// "is cut short: ..." when the stream ran out, "is damaged: ..." when it
// broke before its end.
std::string Lacking(const GifStream& stream, std::string_view missing) {
  return stream.AtEnd() ? CutShort(missing) : Damaged(missing);
}

// Passes over the frames after the one the stream read last, without
// decoding them, showing each header to `visit`. `count` frames came
// before; returns the count with these. A file that ends or breaks before
// its end record gets `shortfall` saying what is missing.
template <typename Visit>
int SkimFrames(GifStream& stream, int count, std::string* shortfall,
               Visit visit) {
  GifFrame frame;
  LoadFailure failure;
  while (stream.NextFrame(&frame, &failure)) {
    visit(frame);
    ++count;
    if (!stream.SkipFrame()) {
      *shortfall = Lacking(stream, "frame " + std::to_string(count) +
                                       " is incomplete, and any frames after "
                                       "it are missing");
      return count;
    }
  }
  if (failure != LoadFailure::kNone && count > 0) {
    *shortfall = Lacking(stream, "any frames after frame " +
                                     std::to_string(count) + " are missing");
  }
  return count;
}

// The first frame, then a pass over the others that counts them and finds
// a file cut short after the first frame.
bool DecodeGif(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  auto* data = static_cast<GifData*>(state.data.get());
  if (data == nullptr) return false;
  const GifCanvas canvas{pixels,       stride,          state.width,
                         state.height, state.depth / 8, flags};
  const GifFrame& first = data->first;
  int lines = 0;
  if (!data->stream.DrawFrame(first, canvas, &lines)) {
    // An interlaced frame's rows come spread over the picture.
    const std::string rows = first.interlaced
                                 ? std::to_string(first.height - lines) +
                                       " of " + std::to_string(first.height) +
                                       " interlaced rows are missing"
                                 : MissingRows(lines, first.height);
    state.shortfall = Lacking(data->stream, "in frame 1, " + rows);
    return false;
  }
  state.frame_count =
      SkimFrames(data->stream, 1, &state.shortfall, [](const GifFrame&) {});
  return true;
}

void FinishGif(DecodeState& state) { state.data.reset(); }

// Every frame, composed on one canvas. A first pass over the file (no
// decoding) counts the frames and decides the depth: 32-bit where any frame
// can show a transparent pixel, so that every frame has the same depth. A
// file that ends or breaks early ends the animation with the frames it
// holds, the last of them as far as it was decoded.
class GifFrames : public FrameSource {
 public:
  bool Open(std::span<const uint8_t> bytes, LoadFailure* failure) {
    GifStream skim;
    if (!skim.Open(bytes, failure)) return false;
    bool transparent = false;
    bool uncovers = false;
    std::string shortfall;  // the loader's report says it already
    int seen = 0;
    count_ = SkimFrames(skim, 0, &shortfall, [&](const GifFrame& frame) {
      // The first frame shows transparency as the first-frame reader does;
      // a later frame only where an earlier one's disposal to the
      // background uncovered the screen, which is transparent as
      // ImageMagick and the browsers show it.
      transparent = transparent || uncovers ||
                    (seen == 0 && (frame.transparent >= 0 ||
                                   !frame.Covers(skim.width(), skim.height())));
      uncovers = frame.disposal == DISPOSE_BACKGROUND;
      ++seen;
    });
    if (count_ == 0) {
      *failure = LoadFailure::kBadHeader;
      return false;
    }
    *failure = LoadFailure::kNone;
    if (!stream_.Open(bytes, failure)) return false;
    depth_ = transparent ? 32 : 24;
    PixelLayout layout;
    canvas_memory_ =
        AllocatePixels(stream_.width(), stream_.height(), depth_, &layout);
    if (!canvas_memory_) {
      *failure = LoadFailure::kNoMemory;
      return false;
    }
    canvas_ = {canvas_memory_.get(), layout.stride, layout.width,
               layout.height,        depth_ / 8,    RowsBottomUp};
    return true;
  }

  int FrameCount() const override { return count_; }

  bool Next(RasterImage* out, int* delay_ms, LoadFailure* failure) override {
    *failure = LoadFailure::kNone;
    if (ended_) return false;
    Dispose();
    GifFrame frame;
    if (!stream_.NextFrame(&frame, failure)) {
      ended_ = true;
      if (delivered_ > 0) *failure = LoadFailure::kNone;
      return false;
    }
    ++delivered_;
    if (frame.disposal == DISPOSE_PREVIOUS) Save(frame);
    // A frame cut short shows what it holds; the animation ends with it.
    if (!stream_.DrawFrame(frame, canvas_)) ended_ = true;
    previous_ = frame;
    return CopyCanvas(out, delay_ms, frame, failure);
  }

 private:
  // The rows of the frame's rectangle that lie on the screen, x from `x0`,
  // `bytes` long each.
  template <typename RowFunction>
  void ForEachRectRow(const GifFrame& frame, RowFunction function) {
    const int x0 = std::min(frame.left, canvas_.width);
    const int x1 = std::min(frame.left + frame.width, canvas_.width);
    const int y1 = std::min(frame.top + frame.height, canvas_.height);
    // A frame wholly off the screen has no rows here: its saved area is
    // empty, and an empty vector's data may be null, which memcpy must not
    // see even for no bytes.
    if (x1 <= x0) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * canvas_.bytes_per_pixel;
    for (int y = frame.top; y < y1; ++y) {
      function(
          canvas_.Row(y) + static_cast<size_t>(x0) * canvas_.bytes_per_pixel,
          bytes);
    }
  }

  void Save(const GifFrame& frame) {
    saved_.clear();
    ForEachRectRow(frame, [&](uint8_t* row, size_t bytes) {
      saved_.insert(saved_.end(), row, row + bytes);
    });
  }

  // The last frame's disposal, before the next frame is drawn.
  void Dispose() {
    if (!previous_) return;
    if (previous_->disposal == DISPOSE_BACKGROUND) {
      ForEachRectRow(*previous_, [](uint8_t* row, size_t bytes) {
        std::memset(row, 0, bytes);
      });
    } else if (previous_->disposal == DISPOSE_PREVIOUS) {
      size_t at = 0;
      ForEachRectRow(*previous_, [&](uint8_t* row, size_t bytes) {
        std::memcpy(row, saved_.data() + at, bytes);
        at += bytes;
      });
    }
    previous_.reset();
  }

  bool CopyCanvas(RasterImage* out, int* delay_ms, const GifFrame& frame,
                  LoadFailure* failure) {
    const PixelLayout layout{canvas_.width, canvas_.height, depth_,
                             canvas_.stride};
    if (!out->pixels || out->Layout().ByteSize() != layout.ByteSize() ||
        out->width != canvas_.width || out->depth != depth_) {
      PixelLayout made;
      out->pixels =
          AllocatePixels(canvas_.width, canvas_.height, depth_, &made);
      if (!out->pixels) {
        *failure = LoadFailure::kNoMemory;
        return false;
      }
    }
    std::memcpy(out->pixels.get(), canvas_.pixels, layout.ByteSize());
    out->width = static_cast<int16_t>(canvas_.width);
    out->height = static_cast<int16_t>(canvas_.height);
    out->depth = static_cast<uint8_t>(depth_);
    out->source_depth = static_cast<uint8_t>(std::max(stream_.frame_bits(), 1));
    *delay_ms = PlayedDelay(frame.delay_ms);
    return true;
  }

  // An animation's frames last as browsers play them: a delay of 0 or
  // 10 ms, which many files give for "as fast as can be", is 100 ms. The
  // one frame of a still picture keeps its delay as stored.
  int PlayedDelay(int stored_ms) const {
    return count_ > 1 && stored_ms <= 10 ? 100 : stored_ms;
  }

  GifStream stream_;
  int count_ = 0;
  int depth_ = 24;
  PixelMemory canvas_memory_;
  GifCanvas canvas_;
  std::optional<GifFrame> previous_;
  std::vector<uint8_t> saved_;
  bool ended_ = false;
  int delivered_ = 0;
};

constexpr ReaderOperations kGifOperations{ProbeGif, DecodeGif, FinishGif};

}  // namespace

const ImageDecoder kGifReaderRow{
    .name = "GIF",
    .description = "Graphics Interchange Format, still or animated",
    .suffixes = "gif",
    .mime_types = "image/gif",
    .OpenFrames = OpenGifFrames,
    .operations = &kGifOperations};

std::unique_ptr<FrameSource> OpenGifFrames(std::span<const uint8_t> bytes,
                                           LoadFailure* failure) {
  auto frames = std::make_unique<GifFrames>();
  if (!frames->Open(bytes, failure)) return nullptr;
  return frames;
}

}  // namespace pixtrate

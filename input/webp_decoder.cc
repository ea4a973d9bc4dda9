// SPDX-License-Identifier: MIT
// WebP files through libwebp, lossy or lossless, still or animated. The
// first frame is the picture, placed on the canvas as a viewer shows it:
// 32-bit where the file's alpha flag is set, else 24-bit, and so is its
// source depth. libwebp decodes incrementally, straight into the target, so
// a file that ends early keeps the rows it holds. The frame reader gets every
// frame through libwebp's animation decoder, which composes them. libwebp and
// libwebpdemux are opened with the first WebP file.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "input/frame_source.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"
#include "input/shared_library.h"

namespace pixtrate {
namespace {

#define PIXTRATE_LIBWEBP_FUNCTIONS(F) \
  F(WebPGetFeaturesInternal)          \
  F(WebPInitDecoderConfigInternal)    \
  F(WebPIDecode)                      \
  F(WebPIUpdate)                      \
  F(WebPIDecGetRGB)                   \
  F(WebPIDelete)

#define PIXTRATE_LIBWEBPDEMUX_FUNCTIONS(F) \
  F(WebPDemuxInternal)                     \
  F(WebPDemuxDelete)                       \
  F(WebPDemuxGetFrame)                     \
  F(WebPDemuxNextFrame)                    \
  F(WebPDemuxReleaseIterator)              \
  F(WebPAnimDecoderOptionsInitInternal)    \
  F(WebPAnimDecoderNewInternal)            \
  F(WebPAnimDecoderGetInfo)                \
  F(WebPAnimDecoderGetDemuxer)             \
  F(WebPAnimDecoderHasMoreFrames)          \
  F(WebPAnimDecoderGetNext)                \
  F(WebPAnimDecoderDelete)

struct Libwebp {
  PIXTRATE_LIBWEBP_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};
struct Libwebpdemux {
  PIXTRATE_LIBWEBPDEMUX_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

const Libwebp* LoadLibwebp() {
  static const Libwebp* const functions = LoadFunctions<Libwebp>(
      PIXTRATE_LIBWEBP, [](const SharedLibrary& library, Libwebp& table) {
        return PIXTRATE_LIBWEBP_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

const Libwebpdemux* LoadLibwebpdemux() {
  static const Libwebpdemux* const functions = LoadFunctions<Libwebpdemux>(
      PIXTRATE_LIBWEBPDEMUX,
      [](const SharedLibrary& library, Libwebpdemux& table) {
        return PIXTRATE_LIBWEBPDEMUX_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

// Both libraries, or a refusal that names the one missing.
bool LoadLibraries(LoadFailure* failure) {
  if (LoadLibwebp() == nullptr) {
    *failure = LoadFailure::Unsupported("WebP: its library " PIXTRATE_LIBWEBP
                                        " cannot be loaded");
    return false;
  }
  if (LoadLibwebpdemux() == nullptr) {
    *failure = LoadFailure::Unsupported(
        "WebP: its library " PIXTRATE_LIBWEBPDEMUX " cannot be loaded");
    return false;
  }
  return true;
}

// The functions once the probe or the frame reader has loaded them.
const Libwebp& Webp() { return *LoadLibwebp(); }
const Libwebpdemux& Demux() { return *LoadLibwebpdemux(); }

// What the headers' inline functions of these names do.
VP8StatusCode GetFeatures(std::span<const uint8_t> bytes,
                          WebPBitstreamFeatures* features) {
  return Webp().WebPGetFeaturesInternal(bytes.data(), bytes.size(), features,
                                        WEBP_DECODER_ABI_VERSION);
}
int InitDecoderConfig(WebPDecoderConfig* config) {
  return Webp().WebPInitDecoderConfigInternal(config, WEBP_DECODER_ABI_VERSION);
}
WebPDemuxer* DemuxPartial(const WebPData* data, WebPDemuxState* state) {
  return Demux().WebPDemuxInternal(data, 1, state, WEBP_DEMUX_ABI_VERSION);
}
int AnimDecoderOptionsInit(WebPAnimDecoderOptions* options) {
  return Demux().WebPAnimDecoderOptionsInitInternal(options,
                                                    WEBP_DEMUX_ABI_VERSION);
}
WebPAnimDecoder* AnimDecoderNew(const WebPData* data,
                                const WebPAnimDecoderOptions* options) {
  return Demux().WebPAnimDecoderNewInternal(data, options,
                                            WEBP_DEMUX_ABI_VERSION);
}

bool HasSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

struct WebpData : DecoderData {
  WebPDemuxer* demux = nullptr;
  bool animated = false;
  bool all_there = false;  // the demuxer found the whole file

  ~WebpData() override { Demux().WebPDemuxDelete(demux); }
};

bool ProbeWebp(DecodeState& state) {
  if (!HasSignature(state.bytes)) return false;
  if (!LoadLibraries(&state.failure)) return false;
  WebPBitstreamFeatures features;
  const VP8StatusCode status = GetFeatures(state.bytes, &features);
  if (status != VP8_STATUS_OK) {
    state.failure = status == VP8_STATUS_OUT_OF_MEMORY
                        ? LoadFailure::kNoMemory
                        : LoadFailure::kBadHeader;
    return false;
  }
  if (!AcceptPictureSize(state, static_cast<uint64_t>(features.width),
                         static_cast<uint64_t>(features.height))) {
    return false;
  }
  auto data = std::make_unique<WebpData>();
  data->animated = features.has_animation != 0;
  // The demuxer indexes the chunks without decoding; it takes a file cut
  // short, so that its first frame can still be shown. A file whose
  // header announces a canvas but that holds no picture data is refused:
  // there is nothing to show, and decoding it would give a blank picture
  // of the canvas's size.
  const WebPData bytes{state.bytes.data(), state.bytes.size()};
  WebPDemuxState demux_state = WEBP_DEMUX_PARSE_ERROR;
  data->demux = DemuxPartial(&bytes, &demux_state);
  WebPIterator first;
  const bool has_frame = data->demux != nullptr &&
                         Demux().WebPDemuxGetFrame(data->demux, 1, &first);
  if (has_frame) {
    const bool empty = first.fragment.size == 0;
    Demux().WebPDemuxReleaseIterator(&first);
    if (empty) {
      state.failure =
          LoadFailure::BadHeader("a WebP file without picture data");
      return false;
    }
  } else {
    state.failure =
        data->demux == nullptr
            ? LoadFailure(LoadFailure::kBadHeader)
            : LoadFailure::BadHeader("a WebP file without picture data");
    return false;
  }
  data->all_there = demux_state == WEBP_DEMUX_DONE;
  state.width = features.width;
  state.height = features.height;
  state.depth = features.has_alpha ? 32 : 24;
  state.source_depth = state.depth;
  state.data = std::move(data);
  return true;
}

// Decodes a bitstream (a whole still file, or one frame's chunks) into the
// target's rectangle at (left, top) of width x height. libwebp writes rows
// upwards from the rectangle's lowest stored row when the target is stored
// bottom-up. False when the data ends early or is broken, with the state's
// shortfall saying which rows are missing.
bool DecodeInto(std::span<const uint8_t> bitstream, int left, int top,
                int width, int height, DecodeState& state, uint8_t* pixels,
                size_t stride, int flags) {
  if (left < 0 || top < 0 || width <= 0 || height <= 0 ||
      left + width > state.width || top + height > state.height) {
    state.shortfall = Damaged("its first frame lies outside the canvas");
    return false;
  }
  WebPDecoderConfig config;
  if (!InitDecoderConfig(&config)) return false;
  const int bytes_per_pixel = state.depth / 8;
  const bool bottom_up = (flags & RowsBottomUp) != 0;
  const int first_row = bottom_up ? state.height - top - height : top;
  WebPRGBABuffer& out = config.output.u.RGBA;
  config.output.colorspace = state.depth == 32 ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.width = width;
  config.output.height = height;
  out.rgba = pixels + static_cast<size_t>(first_row) * stride +
             static_cast<size_t>(left) * bytes_per_pixel;
  out.stride = static_cast<int>(stride);
  out.size = stride * static_cast<size_t>(height - 1) +
             static_cast<size_t>(width) * bytes_per_pixel;
  config.options.flip = bottom_up;
  WebPIDecoder* decoder = Webp().WebPIDecode(nullptr, 0, &config);
  if (decoder == nullptr) return false;
  const VP8StatusCode status =
      Webp().WebPIUpdate(decoder, bitstream.data(), bitstream.size());
  int rows = 0;  // stays 0 before the first row is out
  if (status != VP8_STATUS_OK) {
    Webp().WebPIDecGetRGB(decoder, &rows, nullptr, nullptr, nullptr);
  }
  Webp().WebPIDelete(decoder);
  if (status == VP8_STATUS_OK) return true;
  // libwebp waits for more bytes when the data ends early, and reports
  // an error when it is broken.
  const std::string missing = MissingRows(std::clamp(rows, 0, height), height);
  state.shortfall =
      status == VP8_STATUS_SUSPENDED ? CutShort(missing) : Damaged(missing);
  return false;
}

bool DecodeWebp(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  auto* data = static_cast<WebpData*>(state.data.get());
  if (data == nullptr) return false;
  if (!data->animated) {
    return DecodeInto(state.bytes, 0, 0, state.width, state.height, state,
                      pixels, stride, flags);
  }
  // The first frame of an animation is drawn on a transparent canvas
  // without blending: libwebp's animation decoder does the same.
  WebPIterator frame;
  if (!Demux().WebPDemuxGetFrame(data->demux, 1, &frame)) return false;
  const bool decoded = DecodeInto({frame.fragment.bytes, frame.fragment.size},
                                  frame.x_offset, frame.y_offset, frame.width,
                                  frame.height, state, pixels, stride, flags);
  const bool complete = decoded && frame.complete != 0;
  Demux().WebPDemuxReleaseIterator(&frame);
  // The frames the demuxer found whole; one cut short is not counted.
  int whole = 0;
  for (bool more = Demux().WebPDemuxGetFrame(data->demux, 1, &frame); more;
       more = Demux().WebPDemuxNextFrame(&frame)) {
    if (frame.complete != 0) ++whole;
  }
  Demux().WebPDemuxReleaseIterator(&frame);
  state.frame_count = std::max(whole, 1);
  if (decoded && !data->all_there) {
    state.shortfall =
        CutShort("any frames after frame " + std::to_string(whole) +
                 " are missing or incomplete");
  }
  return complete;
}

void FinishWebp(DecodeState& state) { state.data.reset(); }

// Every frame through libwebp's animation decoder, which composes them on
// its own canvas (blending, disposal to transparent) in BGRA.
class WebpFrames : public FrameSource {
 public:
  ~WebpFrames() override {
    if (decoder_ != nullptr) Demux().WebPAnimDecoderDelete(decoder_);
  }

  bool Open(std::span<const uint8_t> bytes, LoadFailure* failure) {
    if (!LoadLibraries(failure)) return false;
    *failure = LoadFailure::kBadHeader;
    WebPAnimDecoderOptions options;
    if (!AnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    WebPBitstreamFeatures features;
    if (GetFeatures(bytes, &features) != VP8_STATUS_OK) {
      return false;
    }
    *failure = CheckPictureSize(static_cast<uint64_t>(features.width),
                                static_cast<uint64_t>(features.height));
    if (*failure != LoadFailure::kNone) return false;
    const WebPData data{bytes.data(), bytes.size()};
    decoder_ = AnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (decoder_ == nullptr ||
        !Demux().WebPAnimDecoderGetInfo(decoder_, &info)) {
      *failure = LoadFailure::kBadHeader;
      return false;
    }
    width_ = static_cast<int>(info.canvas_width);
    height_ = static_cast<int>(info.canvas_height);
    count_ = static_cast<int>(info.frame_count);
    // A frame that leaves part of the canvas uncovered shows it transparent.
    bool transparent = features.has_alpha != 0;
    const WebPDemuxer* demux = Demux().WebPAnimDecoderGetDemuxer(decoder_);
    WebPIterator frame;
    if (Demux().WebPDemuxGetFrame(demux, 1, &frame)) {
      do {
        transparent = transparent || frame.x_offset != 0 ||
                      frame.y_offset != 0 || frame.width != width_ ||
                      frame.height != height_;
      } while (!transparent && Demux().WebPDemuxNextFrame(&frame));
      Demux().WebPDemuxReleaseIterator(&frame);
    }
    depth_ = transparent ? 32 : 24;
    source_depth_ = features.has_alpha ? 32 : 24;
    *failure = LoadFailure::kNone;
    return true;
  }

  int FrameCount() const override { return count_; }

  bool Next(RasterImage* out, int* delay_ms, LoadFailure* failure) override {
    *failure = LoadFailure::kNone;
    if (!Demux().WebPAnimDecoderHasMoreFrames(decoder_)) return false;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!Demux().WebPAnimDecoderGetNext(decoder_, &canvas, &timestamp)) {
      *failure = LoadFailure::kBadHeader;
      return false;
    }
    PixelLayout layout;
    if (!out->pixels || out->width != width_ || out->height != height_ ||
        out->depth != depth_) {
      out->pixels = AllocatePixels(width_, height_, depth_, &layout);
      if (!out->pixels) {
        *failure = LoadFailure::kNoMemory;
        return false;
      }
    }
    out->width = static_cast<int16_t>(width_);
    out->height = static_cast<int16_t>(height_);
    out->depth = static_cast<uint8_t>(depth_);
    out->source_depth = static_cast<uint8_t>(source_depth_);
    layout = out->Layout();
    const size_t canvas_stride = 4 * static_cast<size_t>(width_);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* from = canvas + static_cast<size_t>(y) * canvas_stride;
      uint8_t* to = out->pixels.get() + layout.Offset(0, y);
      if (depth_ == 32) {
        std::memcpy(to, from, canvas_stride);
        continue;
      }
      for (int x = 0; x < width_; ++x, from += 4, to += 3) {
        std::memcpy(to, from, 3);
      }
    }
    *delay_ms = timestamp - last_timestamp_;
    last_timestamp_ = timestamp;
    return true;
  }

 private:
  WebPAnimDecoder* decoder_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int count_ = 0;
  int depth_ = 32;
  int source_depth_ = 32;
  int last_timestamp_ = 0;
};

constexpr ReaderOperations kWebpOperations{ProbeWebp, DecodeWebp, FinishWebp};

}  // namespace

const ImageDecoder kWebpReaderRow{
    .name = "WebP",
    .description = "WebP, lossy or lossless, still or animated",
    .suffixes = "webp",
    .mime_types = "image/webp",
    .OpenFrames = OpenWebpFrames,
    .operations = &kWebpOperations};

std::unique_ptr<FrameSource> OpenWebpFrames(std::span<const uint8_t> bytes,
                                            LoadFailure* failure) {
  auto frames = std::make_unique<WebpFrames>();
  if (!frames->Open(bytes, failure)) return nullptr;
  return frames;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "input/decode_sequence.h"

#include <algorithm>
#include <utility>

#include "core/image/pixel_access.h"
#include "input/picture_limits.h"

namespace pixtrate {

DecodeOutcome RunDecoder(const ImageDecoder& decoder,
                         std::span<const uint8_t> bytes,
                         const std::string& path, int flags,
                         RowProgress* progress) {
  DecodeOutcome outcome;
  DecodeState state;
  state.path = path;
  state.bytes = bytes;
  if (!decoder.operations->ProbeImage(state)) {
    outcome.failure = state.failure;
    return outcome;
  }
  outcome.accepted = true;
  state.decoder = &decoder;
  // Every probe checks the size already; this guards the allocation against
  // a probe that forgot.
  const LoadFailure size =
      CheckPictureSize(static_cast<uint64_t>(std::max(state.width, 0)),
                       static_cast<uint64_t>(std::max(state.height, 0)));
  PixelLayout layout;
  PixelMemory pixels;
  if (size != LoadFailure::kNone) {
    outcome.failure = size;
  } else if (state.depth != 24 && state.depth != 32) {
    outcome.failure = LoadFailure::kBadHeader;
  } else {
    pixels = AllocatePixels(state.width, state.height, state.depth, &layout);
    if (!pixels) outcome.failure = LoadFailure::kNoMemory;
  }
  if (pixels) {
    // Reports count rows of the picture from the top: only in the order a
    // RasterImage keeps them.
    if (progress != nullptr && flags == RowsBottomUp) {
      progress->Offer(PixelAccess(pixels.get(), layout));
      state.progress = progress;
    }
    outcome.complete = decoder.operations->DecodeImage(state, pixels.get(),
                                                       layout.stride, flags);
    outcome.failure = state.failure;
    outcome.shortfall = std::move(state.shortfall);
    if (!outcome.complete && outcome.shortfall.empty()) {
      outcome.shortfall =
          "is cut short or damaged: part of the picture is missing";
    }
    outcome.frame_count = state.frame_count;
    RasterImage& image = outcome.image.emplace();
    image.pixels = std::move(pixels);
    image.width = static_cast<int16_t>(state.width);
    image.height = static_cast<int16_t>(state.height);
    image.depth = static_cast<uint8_t>(state.depth);
    image.source_depth = static_cast<uint8_t>(state.source_depth);
  }
  decoder.operations->FinishDecode(state);
  return outcome;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// What the frame reader asks of a format with frames: its frames one after
// another, each composed on the canvas. The openers are in the rows of the
// reader table.
#ifndef PIXTRATE_INPUT_FRAME_SOURCE_H_
#define PIXTRATE_INPUT_FRAME_SOURCE_H_

#include <cstdint>
#include <memory>
#include <span>

#include "core/image/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int FrameCount() const = 0;
  // The next composed frame and its delay in milliseconds; false after the
  // last frame, or with the reason in `failure` when no frame can be made.
  virtual bool Next(RasterImage* frame, int* delay_ms,
                    LoadFailure* failure) = 0;
};

std::unique_ptr<FrameSource> OpenGifFrames(std::span<const uint8_t> bytes,
                                           LoadFailure* failure);
std::unique_ptr<FrameSource> OpenWebpFrames(std::span<const uint8_t> bytes,
                                            LoadFailure* failure);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_FRAME_SOURCE_H_

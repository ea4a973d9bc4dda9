// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_FRAMES_CODE_H_
#define PIXTRATE_CORE_CODE_FRAMES_CODE_H_

#include <functional>
#include <string>

#include "core/code/code_text.h"
#include "core/image/raster_image.h"
#include "core/options/output_options.h"
#include "core/resample/turn_and_size.h"

namespace pixtrate {

// Puts the next frame of an animation and its delay in milliseconds. False
// after the last frame, and on a failure, which it words in `failure` (left
// empty at the end). Frames come through this rather than from a reader so
// that the code is written the same way whoever reads the file.
using NextFrame = std::function<bool(RasterImage* frame, int* delay_ms,
                                     std::string* failure)>;

// The code of an animation, as pixtrate-cli --frames writes it and the
// window saves every frame: each frame from `next`, shaped by `shaping`,
// converted with `options` and named NAME_0, NAME_1... (its arrays, then
// one CR LF), then the frame count, the frame table and the delays
// (WriteFrameTables), with no line end after them. False with the reason
// when a frame cannot be read, turned, sized or converted, or there is
// none; `out` then holds the frames written before.
bool WriteFramesCode(const NextFrame& next, const Shaping& shaping,
                     const OutputOptions& options, CodeTextWriter& out,
                     std::string* reason);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_FRAMES_CODE_H_

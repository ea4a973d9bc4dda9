// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_FRAME_READER_H_
#define PIXTRATE_INPUT_FRAME_READER_H_

#include <memory>
#include <string>

#include "core/image/raster_image.h"
#include "input/file_bytes.h"
#include "input/image_decoder.h"
#include "input/loader.h"

namespace pixtrate {

class FrameSource;

// Reads the frames of a picture file one after another, each composed on the
// canvas as a viewer shows it; only the canvas (and what a frame's disposal
// needs) is held, never all frames. A still picture is one frame, the one the
// loader gives. The file is recognised by its content, as the loader does.
//
// Every frame has the canvas size and one depth: 32-bit where a frame of the
// file can show transparency. For most files that is the depth the loader's
// first-frame picture has; an animation whose first frame is opaque but whose
// later frames uncover the canvas (disposal to the background, or a WebP
// frame smaller than the canvas) gives 32-bit frames where the loader gives a
// 24-bit first picture.
class FrameReader {
 public:
  // Null, with the reason in `failure`, when the loader cannot read the file.
  static std::unique_ptr<FrameReader> Open(const std::string& path,
                                           LoadFailure* failure = nullptr);
  ~FrameReader();

  int FrameCount() const;  // 1 for a still picture
  // The next composed frame and its delay in milliseconds (0 for a still
  // picture); false after the last frame, or on a failure (failure() tells).
  // `frame` keeps its memory when it already has the canvas's size.
  bool Next(RasterImage* frame, int* delay_ms);
  LoadFailure failure() const { return failure_; }
  // What the load of the first frame told: the reader, and what the file
  // lacks when it is cut short or damaged.
  const LoadReport& report() const { return report_; }

 private:
  FrameReader() = default;

  FileBytes file_;  // the frame source reads from it
  std::unique_ptr<FrameSource> source_;
  LoadFailure failure_;
  LoadReport report_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_FRAME_READER_H_

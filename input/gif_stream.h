// SPDX-License-Identifier: MIT
// GIF files read one frame after another through giflib, from the bytes in
// memory, and drawn on a canvas the way a viewer shows them. The first-frame
// reader and the frame reader share it. Only one frame's row is held at a
// time; giflib's record of the frames read so far is emptied after each, so
// a long animation costs no more memory than a short one.
#ifndef PIXTRATE_INPUT_GIF_STREAM_H_
#define PIXTRATE_INPUT_GIF_STREAM_H_

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "input/image_decoder.h"

namespace pixtrate {

// Where frames are drawn: the screen's pixels, rows as `flags` says, 3 or 4
// bytes per pixel.
struct GifCanvas {
  uint8_t* pixels = nullptr;
  size_t stride = 0;
  int width = 0;
  int height = 0;
  int bytes_per_pixel = 4;
  int flags = 0;

  uint8_t* Row(int y) const;
};

// One frame's header: its place, its colours and how it is shown.
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int transparent = -1;  // colour index drawn as nothing, or -1
  int disposal = 0;      // 0, 1: kept; 2: background; 3: previous
  int delay_ms = 0;

  // Whether the frame covers the whole screen.
  bool Covers(int screen_width, int screen_height) const {
    return left <= 0 && top <= 0 && left + width >= screen_width &&
           top + height >= screen_height;
  }
};

class GifStream {
 public:
  GifStream() = default;
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;
  ~GifStream();

  static bool HasSignature(std::span<const uint8_t> bytes);

  // Opens the bytes, which must outlive the stream, and checks the screen
  // size against the loader's limits.
  bool Open(std::span<const uint8_t> bytes, LoadFailure* failure);
  int width() const { return width_; }
  int height() const { return height_; }

  // Reads on to the next frame's header. False at the end of the file, or
  // when the file ends or breaks before the next frame: `failure` then says
  // why (kNone at a proper end).
  bool NextFrame(GifFrame* frame, LoadFailure* failure);
  // Bits per pixel of the colour table the frame read last uses; 0 without.
  int frame_bits() const;

  // Decodes the frame NextFrame read last onto the canvas, leaving its
  // transparent pixels and everything outside the screen alone. False when
  // the data ends or breaks early; the rows decoded so far are drawn, and
  // `lines`, when given, receives how many of the frame's rows that is.
  bool DrawFrame(const GifFrame& frame, const GifCanvas& canvas,
                 int* lines = nullptr);
  // Passes over the frame's data without decoding it.
  bool SkipFrame();
  // Whether every byte has been read: a stream that failed there was cut
  // short rather than broken.
  bool AtEnd() const { return offset_ >= bytes_.size(); }

 private:
  GifFileType* gif_ = nullptr;
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  int width_ = 0;
  int height_ = 0;
  int global_bits_ = 0;  // of the global colour table; 0 without one
  std::vector<uint8_t> row_;

  static int Read(GifFileType* gif, GifByteType* out, int count);
};

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_GIF_STREAM_H_

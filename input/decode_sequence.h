// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_DECODE_SEQUENCE_H_
#define PIXTRATE_INPUT_DECODE_SEQUENCE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/image/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate {

// What one reader made of the bytes.
struct DecodeOutcome {
  bool accepted = false;  // the probe took the file
  bool complete = false;  // the decode step reported every pixel written
  // The probe's reason for refusing, the reason no image could be made, or
  // the decoder's note on a decode that stopped early.
  LoadFailure failure = LoadFailure::kNone;
  // What the file lacks when the decode found it cut short or damaged;
  // empty for a whole file (DecodeState::shortfall).
  std::string shortfall;
  int frame_count = 1;  // the pictures the file holds
  // Present when the probe accepted and a target of its size could be made.
  // Stored rows follow `flags`: a RasterImage describes only the bottom-up
  // order, so other flags are for tests of the row order alone.
  std::optional<RasterImage> image;
};

// The one way any reader is run, by the loader, the icon reader's PNG
// entries, the fuzz targets and the tests: probe, then a zeroed target of
// the probe's size and depth, decode, finish. A decode that stops early
// still gives the image, its undecoded pixels 0; its result only sets
// `complete`. With `progress`, the target is offered there before the
// decode, and a reader that reports its rows reports them there.
DecodeOutcome RunDecoder(const ImageDecoder& decoder,
                         std::span<const uint8_t> bytes,
                         const std::string& path, int flags = RowsBottomUp,
                         RowProgress* progress = nullptr);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_DECODE_SEQUENCE_H_

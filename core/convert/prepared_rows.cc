// SPDX-License-Identifier: MIT
#include "core/convert/prepared_rows.h"

#include "core/base/pixel_channels.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {

// Copies a source row into one reused buffer, taking each pixel through the adjustment table, then
// the background blend, then the luma, as the flags fixed at construction choose.
PreparedRows::PreparedRows(const OutputOptions& options, int width,
                           int bytes_per_pixel)
    : adjust_(AdjustsChannels(options)),
      luma_(options.tone == Tone::kLuma &&
            (FormatOf(options.format).kind == FormatKind::kMono ||
             FormatOf(options.format).kind == FormatKind::kGrey)),
      blend_(options.background != Background::kNone && bytes_per_pixel == 4),
      background_(options.background == Background::kWhite ? 255 : 0),
      width_(width),
      bytes_per_pixel_(bytes_per_pixel) {
  if (adjust_) table_ = ChannelAdjustments(options);
  // Otherwise the buffer stays empty, as Prepare then returns the source itself.
  if (adjust_ || luma_) {
    row_.resize(static_cast<size_t>(width) * bytes_per_pixel);
  }
}

const uint8_t* PreparedRows::Prepared(const uint8_t* source) {
  const int step = bytes_per_pixel_;
  uint8_t* target = row_.data();
  for (int x = 0; x < width_; ++x) {
    const uint8_t* p = source + x * step;
    uint8_t* q = target + x * step;
    int c[3] = {p[0], p[1], p[2]};  // blue, green, red
    if (adjust_) {
      for (int& v : c) v = table_[static_cast<size_t>(v)];
    }
    if (luma_) {
      // Blending follows the table, so the background's own value is never adjusted.
      if (blend_) {
        for (int& v : c) v = OverBackground(v, p[3], background_);
      }
      // All three channels are read before any is overwritten: pure red gives (76245 + 500) / 1000
      // = 76 in each.
      c[0] = c[1] = c[2] = LumaOf(c[2], c[1], c[0]);
    }
    for (int i = 0; i < 3; ++i) q[i] = static_cast<uint8_t>(c[i]);
    if (step == 4) q[3] = p[3];
  }
  return target;
}

}  // namespace pixtrate

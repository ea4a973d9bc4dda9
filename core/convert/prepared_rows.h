// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_PREPARED_ROWS_H_
#define PIXTRATE_CORE_CONVERT_PREPARED_ROWS_H_

#include <cstdint>
#include <vector>

#include "core/convert/channel_adjustments.h"
#include "core/options/output_options.h"

namespace pixtrate {

// A colour's luma, 0..255: (299 R + 587 G + 114 B + 500) div 1000.
inline int LumaOf(int red, int green, int blue) {
  return (299 * red + 587 * green + 114 * blue + 500) / 1000;
}

// The rows the deciders read: each source row with its channels adjusted
// and, for the formats of one tone that take the luma, each pixel made the
// grey of its luma, so that the deciders' R + G + B is three times the
// luma. The luma is of the colour laid over the background, so those rows
// are laid over it here and the deciders lay nothing. Alpha bytes stay.
// With the defaults the source rows are read as they are.
class PreparedRows {
 public:
  PreparedRows(const OutputOptions& options, int width, int bytes_per_pixel);

  // Whether the deciders still lay the pixels over the background.
  bool LeaveBackground() const { return !luma_; }

  // The row to decide for `source`: `source` itself, or a row of its own
  // that stays valid until the next call.
  const uint8_t* Prepare(const uint8_t* source) {
    return adjust_ || luma_ ? Prepared(source) : source;
  }

 private:
  const uint8_t* Prepared(const uint8_t* source);

  bool adjust_;
  bool luma_;
  bool blend_;      // a background is laid under a 32-bit picture
  int background_;  // its channel value, 255 or 0
  int width_;
  int bytes_per_pixel_;
  ChannelTable table_{};
  std::vector<uint8_t> row_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_PREPARED_ROWS_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CONVERT_AUTOMATIC_THRESHOLD_H_
#define PIXTRATE_CORE_CONVERT_AUTOMATIC_THRESHOLD_H_

#include "core/image/pixel_access.h"
#include "core/options/output_options.h"

namespace pixtrate {

// The threshold N (0..255) that splits the picture's tones best, dark when
// s <= 3N: of T pixels whose tones add up to ST, N0 dark ones adding up to
// S0, the N that maximises (T S0 - N0 ST)^2 / (N0 (T - N0)), the spread
// between the two sides' mean tones weighed by their sizes. The tones are
// those the mono decider reads (channels adjusted, laid over the
// background, mean or luma). Compared exactly; a tie goes to the smaller
// N, and a picture that no N splits into two sides gets kDefaultThreshold.
int AutomaticThreshold(const PixelAccess& picture,
                       const OutputOptions& options);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CONVERT_AUTOMATIC_THRESHOLD_H_

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_EARLY_DECISION_H_
#define PIXTRATE_APP_EARLY_DECISION_H_

#include <optional>
#include <thread>

#include "core/code/image_code.h"
#include "core/code/option_rules.h"
#include "core/image/row_progress.h"

namespace pixtrate {

// Decides a picture on a second core while the loader is still decoding
// it. Decoding a JPEG is serial, and so is error diffusion; side by side,
// a conversion takes about as long as the decoding alone, where one after
// the other takes a third longer. A row is read only once the reader has
// reported it final, so the arrays are those a decision after the load
// gives. Nothing is decided here when the reader reports no rows as it
// writes them, when the picture is small or cannot be converted by these
// options, or on a machine of one core: the caller then decides the loaded
// picture itself.
class EarlyDecision {
 public:
  explicit EarlyDecision(const OutputOptions& options);
  ~EarlyDecision();
  EarlyDecision(const EarlyDecision&) = delete;
  EarlyDecision& operator=(const EarlyDecision&) = delete;

  // For the loader, which reports the rows here.
  RowProgress* progress() { return &progress_; }

  // After the load, whatever its outcome: the arrays decided, if any.
  std::optional<PictureArrays> Finish();

 private:
  // Below this many pixels, starting a thread costs more than it saves.
  static constexpr long kSmallestPicture = 1 << 16;

  void Start(const PixelAccess& picture);

  const OutputOptions options_;
  RowProgress progress_;
  std::optional<PictureArrays> arrays_;
  std::thread thread_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_APP_EARLY_DECISION_H_

// SPDX-License-Identifier: MIT
#include "app/early_decision.h"

#include <new>
#include <system_error>

namespace pixtrate {

EarlyDecision::EarlyDecision(const OutputOptions& options)
    : options_(options),
      progress_([this](const PixelAccess& picture) { Start(picture); }) {}

EarlyDecision::~EarlyDecision() { Finish(); }

// In the loader's thread, with the first rows decoded.
void EarlyDecision::Start(const PixelAccess& picture) {
  if (std::thread::hardware_concurrency() < 2 ||
      long{picture.width()} * picture.height() < kSmallestPicture ||
      !ConversionProblem(options_, picture.width(), picture.height()).empty()) {
    return;
  }
  try {
    thread_ = std::thread([this, picture] {
      try {
        arrays_ = DecidePicture(picture, PixelAccess(), options_, nullptr,
                                &progress_);
      } catch (const std::bad_alloc&) {
        // Deciding again after the load meets the same shortage and
        // reports it, as a decision without this thread does.
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the caller decides after the load.
  }
}

std::optional<PictureArrays> EarlyDecision::Finish() {
  progress_.Close();
  if (thread_.joinable()) thread_.join();
  std::optional<PictureArrays> arrays = std::move(arrays_);
  arrays_.reset();
  return arrays;
}

}  // namespace pixtrate

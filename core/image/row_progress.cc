// SPDX-License-Identifier: MIT
#include "core/image/row_progress.h"

#include <algorithm>
#include <utility>

namespace pixtrate {

RowProgress::RowProgress(std::function<void(const PixelAccess&)> on_first_rows)
    : on_first_rows_(std::move(on_first_rows)) {}

void RowProgress::Offer(const PixelAccess& picture) {
  std::lock_guard lock(mutex_);
  picture_ = picture;
}

void RowProgress::Finished(int rows) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    first = !reported_;
    reported_ = true;
    rows_ = rows;
    if (wanted_ > 0 && rows_ >= wanted_) changed_.notify_all();
  }
  if (first && on_first_rows_) on_first_rows_(picture_);
}

void RowProgress::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void RowProgress::WaitFor(int rows) {
  std::unique_lock lock(mutex_);
  if (rows_ >= rows || closed_) return;
  wanted_ = std::min(rows + kRowsPerWake - 1, picture_.height());
  changed_.wait(lock, [&] { return rows_ >= wanted_ || closed_; });
  wanted_ = 0;
}

}  // namespace pixtrate

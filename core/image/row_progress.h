// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_ROW_PROGRESS_H_
#define PIXTRATE_CORE_IMAGE_ROW_PROGRESS_H_

#include <condition_variable>
#include <functional>
#include <mutex>

#include "core/image/pixel_access.h"

namespace pixtrate {

// A picture that one thread is still writing, top row first, while another
// reads the rows already written: a reader that writes its rows in order
// reports them here, so that a conversion can decide the first rows of a
// photograph while its last rows are still being decoded on the other core.
// Once the writer closes, every row is final.
class RowProgress {
 public:
  // `on_first_rows` is called, in the writer's thread, with the picture
  // when its first rows are reported: only then is there something to read.
  explicit RowProgress(
      std::function<void(const PixelAccess&)> on_first_rows = nullptr);

  // Writer: the picture's memory, before any row of it is written.
  void Offer(const PixelAccess& picture);
  // Writer: rows 0 .. rows - 1, counted from the top, are final.
  void Finished(int rows);
  // Writer: nothing more will be written (the decode is over, or no reader
  // took the file). Safe to call more than once.
  void Close();

  // Reader: waits until rows 0 .. rows - 1 are final.
  void WaitFor(int rows);

 private:
  // A waiting reader asks for a few rows more than it needs: each wake-up
  // costs the writer a system call, and the reader catches up in a moment.
  static constexpr int kRowsPerWake = 16;

  std::function<void(const PixelAccess&)> on_first_rows_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PixelAccess picture_;
  int rows_ = 0;           // final rows, from the top
  bool reported_ = false;  // Finished was called
  bool closed_ = false;
  int wanted_ = 0;  // the reader is waiting for this many rows; 0: it is not
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_ROW_PROGRESS_H_

// SPDX-License-Identifier: MIT
#include "core/code/frames_code.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/code/code_tables.h"
#include "core/code/image_code.h"
#include "core/image/image_table.h"

namespace pixtrate {
namespace {

// Worded as the readers word a failed allocation, so that a frame that
// cannot be turned or sized fails with the same message as one that cannot
// be read.
constexpr char kNoMemory[] = "out of memory";

}  // namespace

bool WriteFramesCode(const NextFrame& next, const Shaping& shaping,
                     const OutputOptions& options, CodeTextWriter& out,
                     std::string* reason) {
  ImageTable table;
  std::vector<unsigned> delays;
  RasterImage frame;
  int delay = 0;
  reason->clear();
  while (next(&frame, &delay, reason)) {
    table.Store(SourceImage, std::move(frame));
    if (!TurnAndSize(table, SourceImage, shaping)) {
      *reason = kNoMemory;
      return false;
    }
    OutputOptions frame_options = options;
    frame_options.name =
        FrameName(options.name, static_cast<int>(delays.size()));
    *reason = ConversionProblem(frame_options, table.GetImageWidth(SourceImage),
                                table.GetImageHeight(SourceImage));
    if (!reason->empty()) return false;
    // Only the arrays are wanted: repainting the frame would cost as much
    // as deciding it.
    WritePictureCode(DecidePicture(table.OpenPixelAccess(SourceImage),
                                   PixelAccess(), frame_options),
                     frame_options, out);
    out.Put("\r\n");
    // The delays table holds 16-bit numbers.
    delays.push_back(static_cast<unsigned>(std::clamp(delay, 0, 65535)));
  }
  if (!reason->empty()) return false;
  if (delays.empty()) {
    *reason = "holds no frames";
    return false;
  }
  WriteFrameTables(options, delays, out);
  return true;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "app/cli_picture.h"

#include <string_view>

#include "core/field_rules.h"
#include "core/resample.h"
#include "core/turn.h"
#include "input/loader.h"

namespace pixtrate {

bool LoadSizedPicture(const CliOptions& options, const std::string& path,
                      ImageTable& table, std::string* reason,
                      RowProgress* progress, LoadReport* report) {
  LoadFailure failure = LoadFailure::kNone;
  if (!LoadImageFile(table, SourceImage, path, &failure, progress, report)) {
    *reason = DescribeLoadFailure(failure);
    return false;
  }
  return TurnAndSize(options, table, reason);
}

bool AcceptShortfall(const CliOptions& options, const std::string& path,
                     const std::string& shortfall, std::string* notes,
                     std::string* reason) {
  if (shortfall.empty()) return true;
  if (options.strict) {
    // After the file's name and a colon, as every failure is worded.
    std::string_view what = shortfall;
    if (what.starts_with("is ")) what.remove_prefix(3);
    *reason = std::string(what) + " (--strict)";
    return false;
  }
  *notes += "pixtrate-cli: warning: " + path + " " + shortfall + "\n";
  return true;
}

bool TurnAndSize(const CliOptions& options, ImageTable& table,
                 std::string* reason) {
  // Turned first, so that the sizes apply to the picture as it will stand.
  if (!options.turn.IsNone()) {
    std::optional<RasterImage> turned =
        TurnedImage(*table.Find(SourceImage), options.turn);
    if (!turned) {
      *reason = DescribeLoadFailure(LoadFailure::kNoMemory);
      return false;
    }
    table.Store(SourceImage, std::move(*turned));
  }
  if (!options.Resizes()) return true;
  const int width = table.GetImageWidth(SourceImage);
  const int height = table.GetImageHeight(SourceImage);
  const OutputSize size = ApplyOutputSize(
      width, height,
      options.width_text ? ReadFieldNumber(*options.width_text) : width,
      options.height_text ? ReadFieldNumber(*options.height_text) : height,
      options.keep_aspect);
  if (!ResampleImage(table, SourceImage, size.width, size.height)) {
    *reason = DescribeLoadFailure(LoadFailure::kNoMemory);
    return false;
  }
  return true;
}

}  // namespace pixtrate

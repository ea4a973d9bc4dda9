// SPDX-License-Identifier: MIT
#include "app/cli_picture.h"

#include <string_view>

#include "core/fields/field_rules.h"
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
  if (!TurnAndSize(table, SourceImage, ShapingFor(options))) {
    *reason = DescribeLoadFailure(LoadFailure::kNoMemory);
    return false;
  }
  return true;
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

Shaping ShapingFor(const CliOptions& options) {
  Shaping shaping{options.turn, nullptr};
  shaping.fitting.fit = options.fit.value_or(Fit::kStretch);
  shaping.fitting.align = options.align.value_or(Align::kCenter);
  // The canvas of contain is the background the picture is laid over,
  // white when it is laid over none.
  shaping.fitting.canvas =
      options.code.background == Background::kBlack ? kBlack : kWhite;
  if (options.Resizes()) {
    // Each side the options leave out keeps the picture's own, as an
    // untouched field of the window does.
    shaping.size = [&options](int width, int height) {
      return ApplyOutputSize(
          width, height,
          options.width_text ? ReadFieldNumber(*options.width_text) : width,
          options.height_text ? ReadFieldNumber(*options.height_text) : height,
          options.keep_aspect);
    };
  }
  return shaping;
}

}  // namespace pixtrate

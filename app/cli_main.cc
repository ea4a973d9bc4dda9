// SPDX-License-Identifier: MIT
// pixtrate-cli: the window's road without the window, for build scripts.
// Run `pixtrate-cli --help` for the commands. Links no Qt.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/cli_command_line.h"
#include "app/cli_convert.h"
#include "app/cli_font.h"
#include "app/cli_help_text.h"
#include "app/cli_output.h"
#include "app/cli_picture.h"
#include "app/cli_read.h"
#include "app/cli_usage.h"
#include "app/picture_file.h"
#include "app/same_file.h"
#include "app/version_text.h"
#include "core/fields/file_replacer.h"
#include "core/image/image_table.h"

namespace pixtrate {
namespace {

// Writes what `write` writes to the output of the options; the exit status.
template <typename Write>
int WriteOutput(const CliOptions& options, Write write) {
  CliOutput output(options.output);
  if (!output.Open() || !write(output) || !output.Commit()) {
    Complain(output.name(),
             output.error().empty() ? "cannot be written" : output.error());
    return kExitFailed;
  }
  return kExitOk;
}

// info and decode: one picture, described or written as it is loaded.
int RunInfoOrDecode(const CliOptions& options) {
  ImageTable table;
  std::string reason, notes;
  LoadReport report;
  if (!LoadSizedPicture(options, options.input(), table, &reason, nullptr,
                        &report)) {
    if (options.command == CliCommand::kInfo) {
      if (std::optional<std::string> font = FontInfoText(options.input())) {
        return WriteOutput(
            options, [&](CliOutput& output) { return output.Write(*font); });
      }
    }
    Complain(options.input(), reason);
    return kExitFailed;
  }
  if (!AcceptShortfall(options, options.input(), report.shortfall, &notes,
                       &reason)) {
    Complain(options.input(), reason);
    return kExitFailed;
  }
  std::fputs(notes.c_str(), stderr);
  const RasterImage& image = *table.Find(SourceImage);
  if (options.command == CliCommand::kDecode) {
    // The options were checked for one of the suffixes.
    const PictureFormat format =
        PictureFormatForPath(*options.output).value_or(PictureFormat::kPam);
    return WriteOutput(options, [&](CliOutput& output) {
      return WritePicture(
          RowsOfImage(image), format,
          [&](std::string_view bytes) { return output.Write(bytes); });
    });
  }
  return WriteOutput(options, [&](CliOutput& output) {
    return output.Write(
        "width: " + std::to_string(image.width) +
        "\nheight: " + std::to_string(image.height) +
        "\ndepth: " + std::to_string(image.depth) +
        "\nsource-depth: " + std::to_string(image.source_depth) +
        "\nalpha: " + (table.ImageHasAlpha(SourceImage) ? "yes" : "no") +
        "\nframes: " + std::to_string(report.frame_count) + "\n");
  });
}

}  // namespace
}  // namespace pixtrate

int main(int argc, char** argv) {
  using namespace pixtrate;
  std::string error;
  const std::span<const char* const> args(argv + 1,
                                          static_cast<size_t>(argc - 1));
  const std::optional<CliOptions> options = ParseCliOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "pixtrate-cli: %s\n", error.c_str());
    return kExitUsage;
  }
  // Writing over a picture or code file that is being read would turn it
  // into the output. Checked before anything is read.
  if (std::string problem =
          OutputOverInputProblem(options->output, options->inputs);
      !problem.empty()) {
    std::fprintf(stderr, "pixtrate-cli: %s\n", problem.c_str());
    return kExitUsage;
  }
  RemoveTemporaryFilesOnSignals();
  switch (options->command) {
    case CliCommand::kHelp:
      std::fputs(CliUsage().c_str(), stdout);
      return kExitOk;
    case CliCommand::kVersion:
      std::fputs(PIXTRATE_VERSION_TEXT("pixtrate-cli"), stdout);
      return kExitOk;
    case CliCommand::kListDisplays:
      std::fputs(DisplayList().c_str(), stdout);
      return kExitOk;
    case CliCommand::kRead:
      return RunRead(*options);
    case CliCommand::kConvert:
      return RunConvert(*options);
    case CliCommand::kInfo:
    case CliCommand::kDecode:
      return RunInfoOrDecode(*options);
    case CliCommand::kFont:  // its options follow it
      return RunFont(args.subspan(1));
  }
  return kExitUsage;
}

// SPDX-License-Identifier: MIT
// pixtrate-cli: the window's road without the window, for build scripts.
// Run `pixtrate-cli --help` for the commands. Links no Qt.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/cli_convert.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_picture.h"
#include "app/cli_read.h"
#include "app/picture_file.h"
#include "app/version_text.h"
#include "core/image_table.h"
#include "input/decoder_registry.h"

namespace pixtrate {
namespace {

// info and decode: one picture, described or written as it is loaded. The
// PAM file goes out a row at a time: a copy of the whole picture in fresh
// memory would cost a page fault every 4 KiB.
int RunInfoOrDecode(const CliOptions& options) {
  ImageTable table;
  std::string reason;
  if (!LoadSizedPicture(options, options.input(), table, &reason)) {
    Complain(options.input(), reason);
    return kExitFailed;
  }
  const RasterImage& image = *table.Find(SourceImage);
  CliOutput output(options.output);
  const auto write = [&] {
    if (options.command == CliCommand::kDecode) {
      return WritePicture(
          RowsOfImage(image), PictureFormat::kPam,
          [&](std::string_view bytes) { return output.Write(bytes); });
    }
    return output.Write(
        "width: " + std::to_string(image.width) +
        "\nheight: " + std::to_string(image.height) +
        "\ndepth: " + std::to_string(image.depth) +
        "\nsource-depth: " + std::to_string(image.source_depth) +
        "\nalpha: " + (table.ImageHasAlpha(SourceImage) ? "yes" : "no") + "\n");
  };
  if (!output.Open() || !write() || !output.Commit()) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace
}  // namespace pixtrate

int main(int argc, char** argv) {
  using namespace pixtrate;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::fputs(PIXTRATE_VERSION_TEXT("pixtrate-cli"), stdout);
      return 0;
    }
  }
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)),
      &error);
  if (!options) {
    std::fprintf(stderr, "pixtrate-cli: %s\n", error.c_str());
    return kExitUsage;
  }
  switch (options->command) {
    case CliCommand::kHelp:
      std::fputs(CliUsage().c_str(), stdout);
      return kExitOk;
    case CliCommand::kRead:
      return RunRead(*options);
    case CliCommand::kConvert:
      EnableAllDecoders();
      return RunConvert(*options);
    case CliCommand::kInfo:
    case CliCommand::kDecode:
      EnableAllDecoders();
      return RunInfoOrDecode(*options);
  }
  return kExitUsage;
}

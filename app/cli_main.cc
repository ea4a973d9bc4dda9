// pixtrate-cli: the window's road without the window, for build scripts.
// Run `pixtrate-cli --help` for the commands. Links no Qt.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/cli_options.h"
#include "app/pam_writer.h"
#include "core/field_rules.h"
#include "core/image_code.h"
#include "core/image_table.h"
#include "core/resample.h"
#include "input/decoder_registry.h"
#include "input/loader.h"

namespace pixtrate {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Complain(std::string_view file, std::string_view reason) {
  std::fprintf(stderr, "pixtrate-cli: %.*s: %.*s\n",
               static_cast<int>(file.size()), file.data(),
               static_cast<int>(reason.size()), reason.data());
}

// The file named by -o, or standard output when there is none.
class Output {
 public:
  explicit Output(const std::optional<std::string>& path)
      : path_(path), file_(path ? std::fopen(path->c_str(), "wb") : stdout) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() {
    if (path_ && file_ != nullptr) std::fclose(file_);
  }

  bool Write(std::string_view bytes) {
    ok_ = ok_ && file_ != nullptr &&
          std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return ok_;
  }
  // Whether every byte reached the file.
  bool Close() {
    if (file_ == nullptr) return false;
    const bool closed = (path_ ? std::fclose(file_) : std::fflush(file_)) == 0;
    if (path_) file_ = nullptr;
    return closed && ok_;
  }
  std::string name() const { return path_.value_or("standard output"); }

 private:
  std::optional<std::string> path_;
  std::FILE* file_;
  bool ok_ = true;
};

// Brings the source image to the size the options ask for, as the window
// applies its fields: the same rules, the same resampling.
bool ApplySize(const CliOptions& options, ImageTable& table) {
  const int width = table.GetImageWidth(SourceImage);
  const int height = table.GetImageHeight(SourceImage);
  const OutputSize size = ApplyOutputSize(
      width, height,
      options.width_text ? ReadFieldNumber(*options.width_text) : width,
      options.height_text ? ReadFieldNumber(*options.height_text) : height,
      options.keep_aspect);
  return ResampleImage(table, SourceImage, size.width, size.height);
}

int Run(const CliOptions& options) {
  ImageTable table;
  LoadFailure failure = LoadFailure::kNone;
  if (!LoadImageFile(table, SourceImage, options.image, &failure)) {
    Complain(options.image, DescribeLoadFailure(failure));
    return kExitFailed;
  }
  if (options.Resizes() && !ApplySize(options, table)) {
    Complain(options.image, DescribeLoadFailure(LoadFailure::kNoMemory));
    return kExitFailed;
  }
  const RasterImage& image = *table.Find(SourceImage);
  Output output(options.output);
  switch (options.command) {
    case CliCommand::kInfo:
      output.Write("width: " + std::to_string(image.width) +
                   "\nheight: " + std::to_string(image.height) +
                   "\ndepth: " + std::to_string(image.depth) +
                   "\nsource-depth: " + std::to_string(image.source_depth) +
                   "\nalpha: " +
                   (table.ImageHasAlpha(SourceImage) ? "yes" : "no") + "\n");
      break;
    case CliCommand::kDecode:
      output.Write(EncodePam(image));
      break;
    case CliCommand::kConvert:
      // The window converts a working copy because it keeps the source for
      // later size changes; here the source is not needed afterwards, so
      // the generator may repaint it. The text goes out as it is made, and
      // ends with one more CR LF, as the window's save writes it.
      if (WriteImageCode(table, SourceImage, [&](std::string_view piece) {
            return output.Write(piece);
          })) {
        output.Write("\r\n");
      }
      break;
    case CliCommand::kHelp:
      break;
  }
  if (!output.Close()) {
    Complain(output.name(), "cannot be written");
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
      std::puts("pixtrate-cli " PIXTRATE_VERSION);
      return 0;
    }
  }
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions(
      std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)),
      &error);
  if (!options) {
    std::fprintf(stderr, "pixtrate-cli: %s\nTry 'pixtrate-cli --help'.\n",
                 error.c_str());
    return 2;
  }
  if (options->command == CliCommand::kHelp) {
    std::fputs(kCliUsage, stdout);
    return 0;
  }
  EnableAllDecoders();
  return Run(*options);
}

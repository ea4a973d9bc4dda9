// SPDX-License-Identifier: MIT
#include "app/cli_command_line.h"

#include <string_view>
#include <vector>

#include "app/cli_option_rows.h"
#include "app/ends_with.h"
#include "app/picture_file.h"
#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {
namespace {

// The layouts that keep the size out of the array, for messages.
std::string LayoutsWithoutSize() {
  std::vector<std::string_view> names;
  for (const LayoutRow& layout : LayoutTable()) {
    if (!layout.HoldsSize()) names.push_back(layout.name);
  }
  return NameList(names);
}

// The checks of convert that need more than one option. Fills in the
// layout that the format and the output ask for when none was given.
std::string CheckConvert(CliOptions& options) {
  OutputOptions& code = options.code;
  const FormatRow& format = FormatOf(code.format);
  const std::string with = "--format " + std::string(format.name);
  if (options.output && EndsWithNoCase(*options.output, ".xbm")) {
    // An X bitmap file: one mono picture, rows padded to bytes, first
    // pixel in bit 0, under the names X bitmap readers look for.
    const std::string xbm = "-o " + *options.output;
    if (code.format != PixelFormat::kMono) {
      return with + " does not suit " + xbm + ": an X bitmap is mono";
    }
    if (options.layout_given && code.layout != BitLayout::kXbm) {
      return "--layout " + std::string(NameOf(code.layout)) +
             " does not suit " + xbm + ": an X bitmap is in the xbm layout";
    }
    if (options.header) {
      return "--header does not suit " + xbm + ": an X bitmap is no header";
    }
    if (options.storage_given) {
      return "--storage does not suit " + xbm +
             ": an X bitmap declares 'static unsigned char'";
    }
    if (options.inputs.size() > 1) {
      return xbm + " holds one picture; " +
             std::to_string(options.inputs.size()) + " were given";
    }
    if (options.frames || options.table || code.pack) {
      return std::string(options.frames  ? "--frames"
                         : options.table ? "--table"
                                         : "--pack") +
             " does not suit " + xbm + ": an X bitmap is one plain array";
    }
    code.layout = BitLayout::kXbm;
    options.xbm_output = true;
  } else if (!options.layout_given) {
    code.layout = format.DefaultLayout();
  }
  if (options.threshold_given && !format.takes_threshold) {
    return "--threshold does not suit " + with + ": it applies to mono only";
  }
  if (options.table && options.frames) {
    return "--table does not suit --frames: each picture's frames have a "
           "table of their own, NAME_frames";
  }
  if (options.table && options.name_given && *options.table == code.name) {
    return "--table " + *options.table + " is the name of the array";
  }
  return OptionsProblem(code);
}

// Whether the arguments ask for the list of displays: "--display list",
// wherever it stands, as --help is answered wherever it stands.
bool AsksForDisplays(std::span<const char* const> args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (std::string_view(args[i]) == "--display" &&
        std::string_view(args[i + 1]) == "list") {
      return true;
    }
  }
  return false;
}

// convert and decode: --display fills in the size, the format and the fit
// that were not given; then the fit needs the size's two sides.
std::string CheckFit(CliOptions& options) {
  const bool fit_given = options.fit.has_value();
  if (const DisplayRow* display = options.display) {
    if (!options.width_text) {
      options.width_text = std::to_string(display->width);
    }
    if (!options.height_text) {
      options.height_text = std::to_string(display->height);
    }
    if (!options.format_given) options.code.format = display->format;
    if (!fit_given) options.fit = kDisplayFit;
  }
  const Fit fit = options.fit.value_or(Fit::kStretch);
  std::string with = "--fit " + std::string(NameOf(fit));
  if (!fit_given && options.display) {
    with += " (of --display " + std::string(options.display->name) + ")";
  }
  if (fit_given && !(options.width_text && options.height_text)) {
    return "--fit needs both --width and --height: the picture fits a "
           "canvas of that size";
  }
  if (options.align && fit == Fit::kStretch) {
    return "--align does not suit --fit stretch: the stretched picture "
           "fills the whole size";
  }
  if (options.keep_aspect && fit != Fit::kStretch) {
    return "--keep-aspect does not suit " + with +
           ": the picture keeps its shape within --width x --height";
  }
  return {};
}

// The checks of read that need more than one option.
std::string CheckRead(CliOptions& options) {
  if (!options.output) return "read needs -o PICTURE.pam or PICTURE.png";
  if (!EndsWithNoCase(*options.output, ".pam") &&
      !EndsWithNoCase(*options.output, ".png")) {
    return "read writes a .pam or .png file, not '" + *options.output + "'";
  }
  const FormatRow& format = FormatOf(options.code.format);
  if (options.layout_given && !format.Allows(options.code.layout)) {
    return OptionsProblem(options.code);
  }
  if (!options.width_text && !options.height_text) return {};
  if (!options.width_text || !options.height_text) {
    return "--width and --height go together";
  }
  const BitLayout layout =
      options.layout_given ? options.code.layout : format.DefaultLayout();
  if (LayoutOf(layout).HoldsSize()) {
    return "--width and --height are for the layouts " + LayoutsWithoutSize() +
           ": a " + std::string(NameOf(layout)) + " array holds its own size";
  }
  for (const std::optional<std::string>* text :
       {&options.width_text, &options.height_text}) {
    if (!ParseWholeNumber(**text, 1, kMaxReadSide)) {
      return std::string(text == &options.width_text ? "--width" : "--height") +
             " takes a whole number from 1 to " + std::to_string(kMaxReadSide) +
             ", not '" + **text + "'";
    }
  }
  return {};
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(std::span<const char* const> args,
                                          std::string* error) {
  CliOptions options;
  if (const std::optional<CliCommand> asked = AskedAtOnce(args)) {
    options.command = *asked;
    return options;
  }
  if (AsksForDisplays(args)) {
    options.command = CliCommand::kListDisplays;
    return options;
  }
  if (args.empty()) {
    *error = std::string("no command given") + kSeeHelp;
    return std::nullopt;
  }
  const std::optional<CliCommand> command = CommandNamed(args[0]);
  if (!command) {
    *error = "unknown command '" + std::string(args[0]) + "'" + kSeeHelp;
    return std::nullopt;
  }
  options.command = *command;
  if (*command == CliCommand::kFont) return options;
  if (!ApplyArguments(args.subspan(1), options, error)) return std::nullopt;
  if (options.inputs.empty()) {
    *error = options.command == CliCommand::kRead ? "no code file given"
                                                  : "no image given";
    return std::nullopt;
  }
  if (options.command == CliCommand::kDecode) {
    if (!options.output) {
      *error = "decode needs -o PICTURE.pam or PICTURE.png";
      return std::nullopt;
    }
    if (!PictureFormatForPath(*options.output)) {
      *error =
          "decode writes a .pam or .png file, not '" + *options.output + "'";
      return std::nullopt;
    }
  }
  if (options.command == CliCommand::kConvert && options.name_given &&
      options.inputs.size() > 1) {
    *error = "--name names the array of a single image; " +
             std::to_string(options.inputs.size()) +
             " images were given, whose arrays are named after their files";
    return std::nullopt;
  }
  if (options.command == CliCommand::kConvert ||
      options.command == CliCommand::kDecode) {
    if (std::string problem = CheckFit(options); !problem.empty()) {
      *error = std::move(problem);
      return std::nullopt;
    }
  }
  if (std::string problem =
          options.command == CliCommand::kRead      ? CheckRead(options)
          : options.command == CliCommand::kConvert ? CheckConvert(options)
                                                    : std::string();
      !problem.empty()) {
    *error = std::move(problem);
    return std::nullopt;
  }
  return options;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// The text of `pixtrate-cli --help`: the commands, then each option row
// with its help line under its section's heading. The lists of picture
// formats read, pixel formats, layouts, dithering methods, backgrounds and
// storages are made from their tables, so a new row shows here without an
// edit.
#include "app/cli_usage.h"

#include <iterator>
#include <string_view>

#include "app/cli_help_text.h"
#include "app/cli_option_rows.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

// What stands above each section's options, in UsageSection's order.
constexpr std::string_view kSectionHeadings[] = {
    "Size options (convert, decode):\n",
    "Code options (convert; --format also for read), each pixel's tone "
    "being\ns = R + G + B (0..765):\n",
    "Font options (font; --storage and --header as for convert):\n",
    "Turning (convert, decode), before the size options apply:\n",
    "Damaged files (convert, decode, info): a file cut short or damaged\n"
    "after its header gives what could be read, with a warning on standard\n"
    "error that names the file and what is missing.\n",
    "Other options:\n",
};
static_assert(std::size(kSectionHeadings) ==
              static_cast<size_t>(UsageSection::kOther) + 1);

// "BMP, ICO, ... and TGA": the reader table's rows, in the order in which
// files are tried.
std::string ReaderNames() {
  std::string names;
  const auto readers = ReaderTable();
  for (size_t i = 0; i < readers.size(); ++i) {
    if (i > 0) names += i + 1 == readers.size() ? " and " : ", ";
    names += readers[i]->name;
  }
  return names;
}

std::string CommandsUsage() {
  std::string text = "\nCommands:\n";
  text +=
      OptionHelp("convert IMAGE... [SIZE] [CODE OPTIONS] [-o FILE]",
                 "write the C code text of each IMAGE, each followed by one "
                 "CR LF; with the defaults exactly as the window saves it. "
                 "Several images are converted in parallel into one output, "
                 "in the order given, each array named after its file "
                 "(logo-big.png: logo_big). To standard output without -o; "
                 "-o NAME.xbm writes an X bitmap file (mono, the xbm layout, "
                 "'static unsigned char NAME_bits[]').");
  text += OptionHelp("info IMAGE",
                     "print width, height, depth, source depth, whether the "
                     "image has alpha and its number of frames, one per line");
  text += OptionHelp("decode IMAGE [SIZE] -o PICTURE.pam|PICTURE.png",
                     "write the picture, resized and turned but not yet "
                     "converted, as PAM (TUPLTYPE RGB or RGB_ALPHA, rows "
                     "top-down) or PNG (RGB or RGBA)");
  text += OptionHelp(
      "read CODE_FILE [--format F] [--name IDENT] [--layout L]\n"
      "       [--width W --height H] [--scale K] -o PICTURE.pam|PICTURE.png",
      "turn an array of a C file back into the picture the display shows: "
      "mono as black and white, grey as grey, rgb565 and the planes formats "
      "in colour. The array named (default the first one; for the planes "
      "formats the picture IDENT, arrays IDENT_black and IDENT_red or "
      "_yellow), read as format F (default mono) in layout L (default the "
      "format's first; xbm for an X bitmap, an array NAME_bits with "
      "'#define NAME_width/_height'); its size comes from the array "
      "(pixtrate, sprite), from '#define IDENT_width/_height' lines or from "
      "--width/--height; --scale K (1..64) draws each pixel K x K");
  text += OptionHelp(
      "read FONT_CODE [--text TEXT] [--name IDENT] [--scale K]\n"
      "       -o PICTURE.pam|PICTURE.png",
      "draw a font written by font (gfx, u8g2 or pixtrate, known by its "
      "shape) as its layout places it: every glyph, 16 a row in cells as "
      "wide as the widest advance, or the UTF-8 TEXT, a line for each line "
      "break; grey levels as greys, codes it lacks as nothing. A damaged "
      "font is refused");
  text += OptionHelp("font FONT_FILE [FONT OPTIONS] [-o FILE]",
                     "write the code of a font (TrueType, OpenType, BDF, PCF, "
                     "gzip-compressed PCF, OpenType bitmap) at one size, for "
                     "the library that draws it; info FONT_FILE tells its "
                     "family, style, format, sizes and glyph count");
  return text;
}

// A section's rows; where some have a short spelling, the others' long
// spellings line up under theirs.
std::string SectionUsage(UsageSection section) {
  std::string text = "\n";
  text += kSectionHeadings[static_cast<size_t>(section)];
  bool shorts = false;
  for (const CliOptionRow& row : CliOptionTable()) {
    shorts |= row.section == section && !row.short_name.empty();
  }
  for (const CliOptionRow& row : CliOptionTable()) {
    if (row.section != section) continue;
    const std::string indent = shorts && row.short_name.empty() ? "    " : "";
    text += OptionHelp(indent + row.Spelling(), row.help.Text());
    if (row.values != nullptr) text += row.values();
  }
  return text;
}

}  // namespace

std::string CliUsage() {
  std::string text = "Usage: pixtrate-cli COMMAND FILE... [OPTIONS]\n\n";
  text += Wrapped("", 0,
                  "Reads " + ReaderNames() +
                      " images, recognised by their content, not "
                      "their names.");
  text += CommandsUsage();
  for (size_t i = 0; i < std::size(kSectionHeadings); ++i) {
    text += SectionUsage(static_cast<UsageSection>(i));
  }
  text +=
      "\n"
      "Exit status: 0 on success, 1 when an input cannot be read, a picture\n"
      "cannot be converted or the output cannot be written (one line on\n"
      "standard error for each, naming the file and the reason; nothing is\n"
      "written then), 2 for a usage error.\n";
  return text;
}

}  // namespace pixtrate

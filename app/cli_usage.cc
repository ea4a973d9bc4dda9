// SPDX-License-Identifier: MIT
// The text of `pixtrate-cli --help`. The lists of picture formats read,
// pixel formats, layouts, dithering methods, backgrounds and storages are
// made from their tables, so a new row shows here without an edit.
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_font_options.h"
#include "app/cli_options.h"
#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"
#include "core/font/font_layouts.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

constexpr size_t kHelpColumn = 27;
constexpr size_t kLineWidth = 78;

// `text` broken into lines of at most kLineWidth characters, each starting
// at column `indent`; the first line continues `line`, which is padded to
// that column (or ended, when it is already wider).
std::string Wrapped(std::string line, size_t indent, std::string_view text) {
  const bool blank = line.find_first_not_of(' ') == std::string::npos;
  if (!blank && line.size() >= indent) {
    line += "\n";
    line.append(indent, ' ');
  } else {
    line.resize(indent, ' ');
  }
  size_t column = indent;
  bool first = true;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view()
                                           : text.substr(blank + 1);
    if (!first && column + 1 + word.size() > kLineWidth) {
      line += "\n";
      line.append(indent, ' ');
      column = indent;
    } else if (!first) {
      line += ' ';
      ++column;
    }
    line += word;
    column += word.size();
    first = false;
  }
  return line + "\n";
}

std::string Option(std::string_view spelling, std::string_view help) {
  return Wrapped("  " + std::string(spelling), kHelpColumn, help);
}

// One line per row of a table: "name: help", under the option.
template <typename Row>
std::string Rows(std::span<const Row> rows) {
  std::string text;
  for (const Row& row : rows) {
    text +=
        Wrapped(std::string(kHelpColumn + 2, ' ') + std::string(row.name) + ":",
                kHelpColumn + 4 + row.name.size(), row.help);
  }
  return text;
}

std::string LayoutsOfEachFormat() {
  std::string text;
  for (const FormatRow& format : FormatTable()) {
    std::vector<std::string_view> names;
    for (BitLayout layout : format.Layouts()) names.push_back(NameOf(layout));
    text += Wrapped(
        std::string(kHelpColumn + 2, ' ') + std::string(format.name) + ":",
        kHelpColumn + 4 + format.name.size(), NameList(names));
  }
  return text;
}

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

std::string FontOptionsUsage() {
  std::string text = "\nFont options (font):\n";
  text += Option("--size N|Npt",
                 "N pixels, or N points at --dpi; 1.." +
                     std::to_string(kMaxFontSize) +
                     ". A bitmap font takes its strike of that size, or "
                     "without --size its only one");
  text += Option("--dpi D", "the resolution of a size in points; default " +
                                std::to_string(kDefaultFontDpi) +
                                ", at which FreeSans.ttf --size 9pt is "
                                "FreeSans9pt7b");
  text += Option("--chars LIST",
                 "codes and ranges separated by commas, decimal, 0x or U+ "
                 "hexadecimal: 32-126,0xB0,U+0416-U+044F; default 32-126");
  text += Option("--text TEXT",
                 "exactly the characters the UTF-8 TEXT uses (with --chars, "
                 "both); --text-file FILE reads the text from a file");
  text +=
      Option("--format F", "what a pixel of a glyph becomes; default " +
                               std::string(FontFormatTable()[0].name) + ":");
  text += Rows(FontFormatTable());
  text +=
      Option("--layout L", "which library draws the font; default " +
                               std::string(FontLayoutTable()[0].name) + ":");
  text += Rows(FontLayoutTable());
  text += Option("--name IDENT",
                 "the font's name; default the file's stem and the size, "
                 "FreeSans9pt7b for gfx");
  text += Option("--storage S, --header", "as for convert");
  return text;
}

std::string CommandsUsage() {
  std::string text = "\nCommands:\n";
  text += Option("convert IMAGE... [SIZE] [CODE OPTIONS] [-o FILE]",
                 "write the C code text of each IMAGE, each followed by one "
                 "CR LF; with the defaults exactly as the window saves it. "
                 "Several images are converted in parallel into one output, "
                 "in the order given, each array named after its file "
                 "(logo-big.png: logo_big). To standard output without -o; "
                 "-o NAME.xbm writes an X bitmap file (mono, the xbm layout, "
                 "'static unsigned char NAME_bits[]').");
  text += Option("info IMAGE",
                 "print width, height, depth, source depth, whether the "
                 "image has alpha and its number of frames, one per line");
  text += Option("decode IMAGE [SIZE] -o PICTURE.pam|PICTURE.png",
                 "write the picture, resized and turned but not yet "
                 "converted, as PAM (TUPLTYPE RGB or RGB_ALPHA, rows "
                 "top-down) or PNG (RGB or RGBA)");
  text += Option(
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
  text += Option("font FONT_FILE [FONT OPTIONS] [-o FILE]",
                 "write the code of a font (TrueType, OpenType, BDF, PCF, "
                 "gzip-compressed PCF, OpenType bitmap) at one size, for "
                 "the library that draws it; info FONT_FILE tells its "
                 "family, style, format, sizes and glyph count");
  return text;
}

// The size and code options of convert, decode and read.
std::string PictureOptionsUsage() {
  std::string text =
      "\n"
      "Size options (convert, decode):\n"
      "  -W, --width N            output width, a whole number from 1 to "
      "2000\n"
      "  -H, --height N           written as the window's fields show it:\n"
      "                           decimal, $hex or %binary; a side left out\n"
      "                           keeps the image's own size, one that "
      "follows\n"
      "                           the other (-k) stops at 1..2000. Without\n"
      "                           either option the image keeps its own "
      "size.\n"
      "  -k, --keep-aspect        keep the aspect ratio: the height follows "
      "an\n"
      "                           edited width, else the width follows the "
      "height\n"
      "\n"
      "Code options (convert; --format also for read), each pixel's tone "
      "being\n"
      "s = R + G + B (0..765):\n";
  text += Option("--format F", "what a pixel becomes in the array; default " +
                                   std::string(FormatTable()[0].name) + ":");
  text += Rows(FormatTable());
  text += Option("--threshold N",
                 "mono only: light when s > 3N; 0..255, default 128");
  text +=
      Option("--dither D", "how each pixel's value is decided; default none:");
  text += Rows(DitherTable());
  text += Wrapped(std::string(kHelpColumn, ' '), kHelpColumn,
                  "bayer does not suit the planes formats.");
  text += Option("--invert",
                 "the exact negative of the values decided: a bit flips, a "
                 "grey level q becomes L - 1 - q, an RGB565 word its "
                 "complement (not for the planes formats)");
  text += Option("--background B",
                 "what transparent pixels are laid over first; default none:");
  text += Rows(BackgroundTable());
  text += Option("--layout L",
                 "how the values lie in the array; default the format's "
                 "first:");
  text += Rows(LayoutTable());
  text += Wrapped(std::string(kHelpColumn, ' '), kHelpColumn,
                  "Layouts without the size in the array give it as "
                  "'#define IDENT_width W' and '_height H' lines. Each "
                  "format takes:");
  text += LayoutsOfEachFormat();
  text += Option("--name IDENT",
                 "the array's name (one image only); a C identifier, not a "
                 "keyword, not reserved for the compiler (__ or _X) and not a "
                 "name of <stdint.h>, <avr/pgmspace.h> or pixtrate_image.h; "
                 "default imageData");
  text += Option("--storage S", "where the array lives; default progmem:");
  text += Rows(StorageTable());
  text += Option("--pack",
                 "write each array packed, for pixtrate_unpack on the chip "
                 "(firmware/pixtrate_image.h), after '#define "
                 "IDENT_unpacked_size N', the room it unpacks to");
  text += Option("--frames",
                 "every frame of an animated GIF or WebP, as viewers show "
                 "them: arrays IDENT_0, IDENT_1..., then '#define "
                 "IDENT_frame_count N', IDENT_frames[] (their addresses) and "
                 "IDENT_delays_ms[] (GIF delays of 0 and 10 ms as 100 ms, "
                 "as browsers play them); a still picture is one frame. "
                 "Without it an animation gives its first frame, and a note "
                 "on standard error says how many it has");
  text += Option("--table NAME",
                 "after the pictures, NAME[]: the addresses of their arrays "
                 "in the order given, and '#define NAME_count N'");
  text += Option("--header",
                 "write a complete header: include guard, <stdint.h>, "
                 "<avr/pgmspace.h> with progmem, then the arrays");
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
  text += PictureOptionsUsage();
  text += FontOptionsUsage();
  text += "\nTurning (convert, decode), before the size options apply:\n";
  text += Option("--rotate R",
                 "clockwise, in degrees: 0 (default), 90, 180 "
                 "or 270");
  text += Option("--mirror M",
                 "none (default), horizontal (left and right swap) or "
                 "vertical (top and bottom swap); mirrored first, then "
                 "rotated");
  text +=
      "\n"
      "Damaged files (convert, decode, info): a file cut short or damaged\n"
      "after its header gives what could be read, with a warning on "
      "standard\n"
      "error that names the file and what is missing.\n";
  text += Option("--strict",
                 "make such a file an error: exit status 1, nothing "
                 "written");
  text +=
      "\n"
      "Other options:\n"
      "  -o, --output FILE        where to write the result; an existing "
      "file\n"
      "                           is replaced only once the new one is "
      "complete\n"
      "                           (never one of the inputs)\n"
      "  -h, --help               show this text\n"
      "      --version            print the version and the licence\n"
      "\n"
      "Exit status: 0 on success, 1 when an input cannot be read, a picture\n"
      "cannot be converted or the output cannot be written (one line on\n"
      "standard error for each, naming the file and the reason; nothing is\n"
      "written then), 2 for a usage error.\n";
  return text;
}

}  // namespace pixtrate

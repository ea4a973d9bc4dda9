// SPDX-License-Identifier: MIT
#include "app/cli_font.h"

#include <algorithm>
#include <cstdio>

#include "app/array_names.h"
#include "app/cli_font_options.h"
#include "app/cli_output.h"
#include "app/same_file.h"
#include "core/code/array_name.h"
#include "core/font/char_list.h"
#include "input/file_bytes.h"
#include "input/picture_signature.h"

namespace pixtrate {
namespace {

// Why a file that FreeType refuses was refused: a picture is named for the
// command that reads it.
std::string RefusalOf(const std::string& path, std::string reason) {
  FileBytes file;
  if (ReadWholeFile(path, &file) != LoadFailure::kNone) return reason;
  const auto bytes = file.span();
  const ImageDecoder* reader =
      PictureBySignature(bytes.first(std::min(bytes.size(), kSignatureBytes)));
  if (reader == nullptr) return reason;
  return "is a " + std::string(reader->name) +
         " picture, not a font: use pixtrate-cli convert";
}

// "0x7F-0x9F, 0xAD, U+0416": the codes a note names, runs of neighbours as
// ranges, at most a dozen of them.
std::string CodeList(const std::vector<char32_t>& codes) {
  constexpr int kNamed = 12;
  std::string text;
  int runs = 0;
  size_t i = 0;
  for (; i < codes.size() && runs < kNamed; ++runs) {
    size_t end = i + 1;
    while (end < codes.size() && codes[end] == codes[end - 1] + 1) ++end;
    if (runs > 0) text += ", ";
    text += end - i > 1 ? CodeName(codes[i]) + "-" + CodeName(codes[end - 1])
                        : CharName(codes[i]);
    i = end;
  }
  if (i < codes.size()) {
    text += " and " + std::to_string(codes.size() - i) + " more";
  }
  return text;
}

int WriteFontCode(const FontOptions& options, const GlyphSet& glyphs,
                  const FontRequest& request) {
  CliOutput output(options.output);
  if (!output.Open()) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  // The code is made whole first: a font that does not fit its layout
  // leaves the output as it was.
  CodeTextWriter out;
  const std::string guard =
      IncludeGuardFor(options.output ? *options.output : request.name);
  if (options.header) out.Put(HeaderStart(guard, options.storage));
  if (std::string problem = options.layout->write(glyphs, request, out);
      !problem.empty()) {
    Complain(options.font_file, problem);
    return kExitFailed;
  }
  if (options.header) out.Put("\r\n" + HeaderEnd(guard));
  out.Finish();
  if (!output.Write(out.Take()) || !output.Commit()) {
    Complain(output.name(), output.error());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunFont(std::span<const char* const> args) {
  std::string error;
  const std::optional<FontOptions> options = ParseFontOptions(args, &error);
  if (options) {
    error = OutputOverInputProblem(options->output,
                                   std::span(&options->font_file, 1));
  }
  if (!error.empty()) {
    std::fprintf(stderr, "pixtrate-cli: %s\n", error.c_str());
    return kExitUsage;
  }
  FontRequest request;
  request.codes = options->codes;
  request.name = options->name.value_or("");
  request.storage = options->storage;
  if (request.name.empty()) {
    request.name = DefaultFontName(*options);
    if (const std::string problem = ArrayNameProblem(request.name);
        !problem.empty()) {
      std::fprintf(stderr, "pixtrate-cli: the font's name %s %s: give --name\n",
                   request.name.c_str(), problem.c_str());
      return kExitUsage;
    }
  }
  std::string reason;
  const std::unique_ptr<FontFile> font =
      FontFile::Open(options->font_file, &reason);
  if (!font) {
    Complain(options->font_file, RefusalOf(options->font_file, reason));
    return kExitFailed;
  }
  if (std::string problem =
          font->SetSize(options->size ? &*options->size : nullptr);
      !problem.empty()) {
    Complain(options->font_file, problem);
    return kExitUsage;
  }
  GlyphSet glyphs;
  if (!font->Render(options->codes, options->format->levels, &glyphs,
                    &reason)) {
    Complain(options->font_file, reason);
    return kExitFailed;
  }
  // The glyphs a layout measures come from the font even when not asked
  // for; the layout takes the place of one the font lacks.
  if (!options->layout->measured.empty()) {
    const std::vector<char32_t> measured(options->layout->measured.begin(),
                                         options->layout->measured.end());
    if (!font->Render(measured, 2, &request.measured, &reason)) {
      Complain(options->font_file, reason);
      return kExitFailed;
    }
  }
  if (!glyphs.missing.empty()) {
    Complain(options->font_file,
             "has no glyph for " + CodeList(glyphs.missing) + ": " +
                 std::string(options->layout->missing_note));
  }
  return WriteFontCode(*options, glyphs, request);
}

std::optional<std::string> FontInfoText(const std::string& path) {
  std::string reason;
  const std::unique_ptr<FontFile> font = FontFile::Open(path, &reason);
  if (!font) return std::nullopt;
  const FontFacts facts = font->Facts();
  std::string text = "family: " + facts.family + "\nstyle: " + facts.style +
                     "\nformat: " + facts.format +
                     "\nscalable: " + (facts.scalable ? "yes" : "no") + "\n";
  if (!facts.strikes.empty()) {
    text += "strikes:";
    for (const int pixels : facts.strikes) {
      text.append(" ").append(std::to_string(pixels));
    }
    text += "\n";
  }
  return text + "glyphs: " + std::to_string(facts.glyph_count) + "\n";
}

}  // namespace pixtrate

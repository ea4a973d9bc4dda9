// SPDX-License-Identifier: MIT
// The C reader behind `pixtrate-cli read` on the fuzz input, whole and in
// pieces (which must read alike), every array it finds drawn back in each
// pixel format, packed arrays unpacked, and each font layout's reader on
// it, its font drawn as a sheet and as a text. Run: scripts/fuzz.sh MINUTES
// fuzz_code_reader, or replay files with the plain build's fuzz_code_reader
// FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code/array_picture.h"
#include "core/code/code_reader.h"
#include "core/convert/pixel_formats.h"
#include "core/font/font_drawing.h"
#include "core/font/font_layouts.h"
#include "core/pack/packed_array.h"

namespace {

using namespace pixtrate;

// The picture rows of every way of reading the file's first arrays, summed
// so that the sanitizers see every byte read.
void DrawBack(const CodeFile& file) {
  for (const FormatRow& format : FormatTable()) {
    // Without a layout too: the format's own, or an X bitmap's, after the
    // checks of what the arrays and defines call for.
    std::vector<std::optional<BitLayout>> layouts = {std::nullopt};
    layouts.insert(layouts.end(), format.Layouts().begin(),
                   format.Layouts().end());
    for (const std::optional<BitLayout>& layout : layouts) {
      ReadRequest request;
      request.format = format.value;
      request.layout = layout;
      request.width = 9;
      request.height = 5;
      std::string reason;
      const std::optional<ArrayPicture> picture =
          ArrayPicture::Open(file, request, &reason);
      if (!picture) continue;
      // Pictures of a 16-bit size are large; a few rows show the reading.
      std::vector<uint8_t> row(static_cast<size_t>(picture->width()) *
                               static_cast<size_t>(picture->channels()));
      volatile unsigned sum = 0;
      for (int y = 0; y < picture->height() && y < 8; ++y) {
        picture->Row(y, row.data());
        for (uint8_t v : row) sum = sum + v;
      }
    }
  }
  for (const FoundArray& array : file.arrays) {
    std::vector<uint8_t> bytes;
    for (uint16_t entry : array.entries) {
      bytes.push_back(static_cast<uint8_t>(entry));
    }
    std::vector<uint8_t> raw;
    std::string problem;
    Unpack(bytes, &raw, &problem);
  }
}

// Every layout's reader, and what it reads drawn, summed.
void ReadFonts(const CodeFile& file) {
  for (const FontLayoutRow& layout : FontLayoutTable()) {
    std::string problem;
    const std::optional<FontFound> font = layout.read(file, "", &problem);
    if (!font) continue;
    FontDrawing drawing;
    volatile unsigned sum = 0;
    if (DrawFontSheet(font->glyphs, &drawing, &problem)) {
      for (uint8_t v : drawing.grey) sum = sum + v;
    }
    if (DrawFontText(font->glyphs, U"Ag\n( 1\u00E9", &drawing, &problem)) {
      for (uint8_t v : drawing.grey) sum = sum + v;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<CodeFile> whole = ReadCode(text, &error);
  // The same text in pieces of 7 bytes reads the same arrays.
  CodeReader pieces;
  bool fed = true;
  for (size_t at = 0; fed && at < size; at += 7) {
    fed = pieces.Feed(text.substr(at, 7), &error);
  }
  const std::optional<CodeFile> cut =
      fed ? pieces.Finish(&error) : std::nullopt;
  if (whole.has_value() != cut.has_value()) std::abort();
  if (!whole) return 0;
  if (whole->arrays.size() != cut->arrays.size()) std::abort();
  for (size_t i = 0; i < whole->arrays.size(); ++i) {
    if (whole->arrays[i].name != cut->arrays[i].name ||
        whole->arrays[i].entries != cut->arrays[i].entries ||
        whole->arrays[i].problem != cut->arrays[i].problem) {
      std::abort();
    }
  }
  if (whole->defines != cut->defines) std::abort();
  if (whole->strings.size() != cut->strings.size() ||
      whole->lists.size() != cut->lists.size()) {
    std::abort();
  }
  for (size_t i = 0; i < whole->strings.size(); ++i) {
    if (whole->strings[i].bytes != cut->strings[i].bytes) std::abort();
  }
  for (size_t i = 0; i < whole->lists.size(); ++i) {
    if (whole->lists[i].tokens != cut->lists[i].tokens ||
        whole->lists[i].declaration != cut->lists[i].declaration) {
      std::abort();
    }
  }
  DrawBack(*whole);
  ReadFonts(*whole);
  return 0;
}

// SPDX-License-Identifier: MIT
// A font file through our side of the font road: FreeType opens it (FreeType
// itself is fuzzed upstream), then our size choice, the glyphs taken from
// FreeType's bitmaps in every format, the GFX layout's entries, checks and
// text, and the u8g2 layout's bytes and text. Run: scripts/fuzz.sh MINUTES
// fuzz_font, or replay files with the plain build's fuzz_font FILE_OR_FOLDER...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/code/code_text.h"
#include "core/font/gfx_font.h"
#include "core/font/u8g2_font.h"
#include "input/font_file.h"

namespace {

using namespace pixtrate;

// Sums every level, so that the sanitizers see each byte read.
unsigned SumOf(const GlyphSet& set) {
  unsigned sum = 0;
  for (const Glyph& glyph : set.glyphs) {
    for (const uint8_t level : glyph.pixels) sum += level;
  }
  return sum;
}

void WriteGfx(const GlyphSet& set, char32_t first, char32_t last) {
  const GfxFont font = MakeGfxFont(set, first, last);
  if (!font.Problem().empty()) return;
  CodeTextWriter out;
  WriteGfxFont(font, "Fuzzed", Storage::kProgmem, out);
  volatile size_t size = out.Take().size();
  (void)size;
}

void WriteU8g2(const GlyphSet& set) {
  std::vector<uint8_t> bytes;
  if (!MakeU8g2Font(set, set, &bytes).empty()) return;
  CodeTextWriter out;
  WriteU8g2Font(bytes, "fuzzed", Storage::kProgmem, out);
  volatile size_t size = out.Take().size();
  (void)size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reason;
  const std::unique_ptr<FontFile> font =
      FontFile::OpenBytes({data, size}, &reason);
  if (!font) return 0;
  (void)font->Facts();
  // Sizes from the last byte, so that a bitmap font's strike can be hit.
  const int pixels = size > 0 ? 1 + data[size - 1] % 48 : 8;
  for (const FontSize& asked :
       {FontSize{pixels, false, 72}, FontSize{pixels / 3 + 1, true, 141}}) {
    if (!font->SetSize(&asked).empty() && !font->SetSize(nullptr).empty()) {
      continue;
    }
    std::vector<char32_t> codes;
    for (char32_t code = 0; code <= 0xFF; ++code) codes.push_back(code);
    codes.push_back(0x416);
    codes.push_back(0x1F600);
    for (const int levels : {2, 16}) {
      GlyphSet set;
      if (!font->Render(codes, levels, &set, &reason)) continue;
      volatile unsigned sum = SumOf(set);
      (void)sum;
      if (levels != 2) continue;
      WriteGfx(set, 0, 0xFF);
      // The wide code past what the library reads is left out.
      set.glyphs.erase(std::remove_if(set.glyphs.begin(), set.glyphs.end(),
                                      [](const Glyph& glyph) {
                                        return glyph.code > kMaxU8g2Code;
                                      }),
                       set.glyphs.end());
      WriteU8g2(set);
    }
  }
  return 0;
}

// SPDX-License-Identifier: MIT
// Font files read through FreeType: TrueType, OpenType (CFF outlines too),
// OpenType bitmap fonts, BDF and PCF (gzip-compressed too), rendered into
// glyph sets at one size.
#ifndef PIXTRATE_INPUT_FONT_FILE_H_
#define PIXTRATE_INPUT_FONT_FILE_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/font/glyph_set.h"

namespace pixtrate {

// Whether the bytes start as a font file does: an sfnt (TrueType,
// OpenType, a collection), WOFF, BDF, PCF or a gzip stream (how PCF fonts
// are shipped). A cheap look at the first bytes, for messages that tell a
// font from a picture.
bool LooksLikeFont(std::span<const uint8_t> bytes);

// The size asked for: `value` pixels, or points at `dpi` dots per inch.
struct FontSize {
  int value = 0;
  bool points = false;
  int dpi = 72;
};

// What `info` tells of a font.
struct FontFacts {
  std::string family;
  std::string style;
  std::string format;  // FreeType's name of it: "TrueType", "CFF", "BDF"
  bool scalable = false;
  std::vector<int> strikes;  // pixel sizes of the bitmaps it holds
  long glyph_count = 0;
};

class FontFile {
 public:
  // Null, with the reason, when the file cannot be read, FreeType cannot be
  // loaded or does not take the file.
  static std::unique_ptr<FontFile> Open(const std::string& path,
                                        std::string* reason);
  // The same for a font already in memory (the bytes are copied).
  static std::unique_ptr<FontFile> OpenBytes(std::span<const uint8_t> bytes,
                                             std::string* reason);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  FontFacts Facts() const;

  // Chooses the size: a scalable font is scaled to it, a bitmap font takes
  // its strike of that many pixels; without a size, a font of one strike
  // takes that one. Empty, or why the size cannot be had (the strikes
  // there are, for a bitmap font).
  std::string SetSize(const FontSize* size);

  // The glyphs of `codes` (ascending) at the size chosen, in `levels`
  // levels: 2 is FreeType's hinted one-bit rendering, more its anti-aliased
  // rendering with each coverage a (0..255) taken to level
  // (a * (levels - 1) + 127) / 255. Both with the TrueType interpreter of
  // version 35, as the GFX library's converter sets it. Codes the font
  // lacks go to `missing`. False, with the reason, when a glyph cannot be
  // loaded (a damaged font).
  bool Render(const std::vector<char32_t>& codes, int levels, GlyphSet* set,
              std::string* problem) const;

 private:
  struct State;
  explicit FontFile(std::unique_ptr<State> state);
  static std::unique_ptr<FontFile> OpenRead(std::unique_ptr<State> state,
                                            std::string* reason);
  std::unique_ptr<State> state_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_FONT_FILE_H_

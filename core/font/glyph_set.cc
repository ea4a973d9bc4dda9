// SPDX-License-Identifier: MIT
#include "core/font/glyph_set.h"

#include <algorithm>

namespace pixtrate {

const Glyph* GlyphSet::Find(char32_t code) const {
  const auto found =
      std::lower_bound(glyphs.begin(), glyphs.end(), code,
                       [](const Glyph& g, char32_t c) { return g.code < c; });
  // In a gap between codes lower_bound lands on the next higher glyph, so the code must be
  // compared before it counts as found.
  return found != glyphs.end() && found->code == code ? &*found : nullptr;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include <algorithm>

#include "core/font/char_list.h"
#include "core/font/font_readers.h"

namespace pixtrate {
namespace {

using Tokens = std::vector<std::string>;

// The items of a list's tokens, split at the commas outside brackets; a
// trailing comma ends the last item.
std::vector<Tokens> Items(const Tokens& tokens) {
  // Starting with one empty item keeps back() valid from the first token; a list without tokens
  // ends with that item popped, so it has no items.
  std::vector<Tokens> items(1);
  int depth = 0;
  for (const std::string& token : tokens) {
    if (token == "(" || token == "{") ++depth;
    if (token == ")" || token == "}") --depth;
    // A comma inside an entry's braces stays in its item: { 0, 5 }, { 5, 6 } gives two items, each
    // with its braces still on.
    if (token == "," && depth == 0) {
      items.emplace_back();
    } else {
      items.back().push_back(token);
    }
  }
  if (items.back().empty()) items.pop_back();
  return items;
}

// A number item, with a minus sign or without.
std::optional<int64_t> NumberOf(const Tokens& item) {
  const bool minus = item.size() == 2 && item[0] == "-";
  if (item.size() != (minus ? 2u : 1u)) return std::nullopt;
  const std::optional<uint64_t> value = CNumberValue(item.back());
  // The cap lies above every range the callers check, and keeps the cast and the negation from
  // overflowing.
  if (!value || *value > 0xFFFFFF) return std::nullopt;
  const auto v = static_cast<int64_t>(*value);
  return minus ? -v : v;
}

// The array an item names: `(uint8_t *)NAME`, `NAME` or `&NAME[0]`.
std::string NameOf(const Tokens& item) {
  // From the back, since a cast's type comes before the array's name: in (uint8_t *)NAME the last
  // word is NAME, and in &NAME[0] the tokens behind NAME start with no letter.
  for (auto it = item.rbegin(); it != item.rend(); ++it) {
    const char c = (*it)[0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      return *it;
    }
  }
  return {};
}

// The GFXfont's name and its list, or null.
const FoundList* GfxFontList(const CodeFile& file, std::string_view name,
                             std::string* font_name) {
  for (const FoundList& list : file.lists) {
    const auto& words = list.declaration;
    const auto type = std::find(words.begin(), words.end(), "GFXfont");
    if (type == words.end() || type + 1 == words.end()) continue;
    if (!name.empty() && type[1] != name) continue;
    *font_name = type[1];
    return &list;
  }
  return nullptr;
}

struct Field {
  const char* name;
  int64_t min;
  int64_t max;
};
// In the order the entry stores them: ReadEntry fills fields[i] from row i, and ReadGlyph takes
// the same indices, so reordering the rows would mix the values up.
constexpr Field kEntryFields[] = {
    {"bitmapOffset", 0, 65535}, {"width", 0, 255},      {"height", 0, 255},
    {"xAdvance", 0, 255},       {"xOffset", -128, 127}, {"yOffset", -128, 127}};

// One GFXglyph entry, its six fields checked.
bool ReadEntry(const Tokens& item, char32_t code, int64_t (&fields)[6],
               std::string* problem) {
  const std::string glyph = "glyph " + CharName(code);
  if (item.size() < 2 || item.front() != "{" || item.back() != "}") {
    *problem = glyph + ": its entry is no list of six numbers";
    return false;
  }
  // The outer braces come off first; left on, they would hold every comma at depth 1 and the entry
  // would count as one item.
  const std::vector<Tokens> values =
      Items(Tokens(item.begin() + 1, item.end() - 1));
  if (values.size() != 6) {
    *problem = glyph + ": its entry holds " + std::to_string(values.size()) +
               " fields, not 6";
    return false;
  }
  for (size_t i = 0; i < 6; ++i) {
    const std::optional<int64_t> value = NumberOf(values[i]);
    const Field& field = kEntryFields[i];
    if (!value || *value < field.min || *value > field.max) {
      *problem = glyph + ": its " + field.name + " is no number from " +
                 std::to_string(field.min) + " to " + std::to_string(field.max);
      return false;
    }
    fields[i] = *value;
  }
  return true;
}

// The glyph of an entry, its bits read from `bitmaps`; false when they
// reach past it.
bool ReadGlyph(const int64_t (&f)[6], const FoundArray& bitmaps, char32_t code,
               Glyph* glyph, std::string* problem) {
  glyph->code = code;
  glyph->width = static_cast<int>(f[1]);
  glyph->height = static_cast<int>(f[2]);
  glyph->advance = static_cast<int>(f[3]);
  glyph->left = static_cast<int>(f[4]);
  // GFX counts yOffset downwards from the baseline to the top row, while top counts upwards to
  // that row's upper edge: a yOffset of -6 gives a top of 7, so a glyph 7 high stands on the
  // baseline.
  glyph->top = 1 - static_cast<int>(f[5]);
  const size_t bits = static_cast<size_t>(f[1] * f[2]);
  const size_t start = static_cast<size_t>(f[0]);
  // Bits run on across rows and just the glyph's end is padded to a byte: 5 by 7 is 35 bits, so 5
  // bytes, and from offset 10 the array must hold 15. A glyph without pixels reads nothing, so its
  // offset goes unchecked.
  if (bits > 0 && start + (bits + 7) / 8 > bitmaps.entries.size()) {
    *problem = "glyph " + CharName(code) + " reads bytes " +
               std::to_string(start) + " to " +
               std::to_string(start + (bits + 7) / 8 - 1) + " of " +
               bitmaps.name + ", which holds " +
               std::to_string(bitmaps.entries.size());
    return false;
  }
  glyph->pixels.resize(bits);
  for (size_t n = 0; n < bits; ++n) {
    // The top bit comes first: pixel 9 is bit 6 of the glyph's second byte.
    glyph->pixels[n] = (bitmaps.entries[start + n / 8] >> (7 - n % 8)) & 1;
  }
  return true;
}

}  // namespace

// nullopt with problem untouched means that the file has no such GFXfont; once one is found, every
// failure goes through refuse, which names the font in problem.
std::optional<FontFound> ReadGfxFont(const CodeFile& file,
                                     std::string_view name,
                                     std::string* problem) {
  FontFound font;
  const FoundList* list = GfxFontList(file, name, &font.name);
  if (list == nullptr) return std::nullopt;
  const auto refuse = [&](const std::string& why) {
    *problem = "the GFX font " + font.name + ": " + why;
    return std::nullopt;
  };
  const std::vector<Tokens> items = Items(list->tokens);
  // Items 0 and 1 are the array names. The loop stops at 5 so that a longer list can't write past
  // numbers; a shorter one leaves empty values for the check below.
  std::optional<int64_t> numbers[3];
  for (size_t i = 2; i < items.size() && i < 5; ++i) {
    numbers[i - 2] = NumberOf(items[i]);
  }
  if (items.size() != 5 || !numbers[0] || !numbers[1] || !numbers[2] ||
      *numbers[0] < 0 || *numbers[1] > 0xFFFF || *numbers[0] > *numbers[1] ||
      *numbers[2] < 0 || *numbers[2] > 255) {
    return refuse(
        "it is no { bitmaps, glyphs, first, last, yAdvance } with first <= "
        "last <= 0xFFFF and yAdvance 0..255");
  }
  const std::string bitmaps_name = NameOf(items[0]);
  const std::string glyphs_name = NameOf(items[1]);
  const FoundArray* bitmaps = file.Find(bitmaps_name);
  if (bitmaps == nullptr || !bitmaps->problem.empty()) {
    return refuse("its bitmaps " + bitmaps_name + " are no array of bytes");
  }
  if (std::any_of(bitmaps->entries.begin(), bitmaps->entries.end(),
                  [](uint16_t e) { return e > 0xFF; })) {
    return refuse(bitmaps_name + " holds an entry past a byte");
  }
  const auto glyphs =
      std::find_if(file.lists.begin(), file.lists.end(),
                   [&](const FoundList& l) { return l.name == glyphs_name; });
  if (glyphs_name.empty() || glyphs == file.lists.end()) {
    return refuse("its glyphs " + glyphs_name + " are no array of entries");
  }
  const auto first = static_cast<char32_t>(*numbers[0]);
  const std::vector<Tokens> entries = Items(glyphs->tokens);
  // Both ends count: 0x20 to 0x7E needs 95 entries.
  const size_t wanted = static_cast<size_t>(*numbers[1] - *numbers[0] + 1);
  if (entries.size() != wanted) {
    return refuse(glyphs_name + " holds " + std::to_string(entries.size()) +
                  " entries, and codes " + CodeName(first) + " to " +
                  CodeName(static_cast<char32_t>(*numbers[1])) + " need " +
                  std::to_string(wanted));
  }
  font.glyphs.levels = 2;
  font.glyphs.line_height = static_cast<int>(*numbers[2]);
  for (size_t i = 0; i < entries.size(); ++i) {
    const char32_t code = first + static_cast<char32_t>(i);
    int64_t fields[6];
    Glyph glyph;
    if (!ReadEntry(entries[i], code, fields, problem) ||
        !ReadGlyph(fields, *bitmaps, code, &glyph, problem)) {
      // Here why refers to *problem itself; the new text is built in full before it is assigned,
      // so the inner message survives.
      return refuse(*problem);
    }
    // An entry with nothing in it is a code the font lacks.
    if (glyph.width == 0 && glyph.height == 0 && glyph.advance == 0) continue;
    // Codes rise with i and skipped entries just leave gaps, so the glyphs keep the ascending
    // order that GlyphSet::Find searches by.
    font.glyphs.glyphs.push_back(std::move(glyph));
  }
  return font;
}

}  // namespace pixtrate

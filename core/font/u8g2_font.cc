// SPDX-License-Identifier: MIT
#include "core/font/u8g2_font.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "core/font/char_list.h"

namespace pixtrate {
namespace {

constexpr int kHeaderBytes = 23;
// The library walks the glyphs past 255 from the lookup entry whose last
// code reaches the one it wants; groups of 100 keep that walk short.
constexpr size_t kGlyphsPerLookupEntry = 100;
// A glyph's size is one byte, and the library steps by it to the next.
constexpr size_t kMaxGlyphBytes = 255;
// The library reads at most 8 bits for a field.
constexpr int kMaxFieldBits = 8;
constexpr int kMinRunBits = 2;

// A glyph as the format holds it: the box of its ink, x and y its left
// column and bottom row from the pen, y growing upwards. A glyph without
// ink has an empty box at its bitmap's left and top, where the library's
// converter leaves it; the library never places it, so it is written at 0.
struct InkBox {
  char32_t code = 0;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int advance = 0;
  std::vector<uint8_t> ink;  // width * height, top row first, 0 or 1
};

InkBox TrimToInk(const Glyph& glyph) {
  int left = glyph.width, right = -1, top = glyph.height, bottom = -1;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.At(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  InkBox box;
  box.code = glyph.code;
  box.advance = glyph.advance;
  box.x = glyph.left;
  box.y = glyph.top;
  if (right < 0) return box;
  box.width = right - left + 1;
  box.height = bottom - top + 1;
  box.x = glyph.left + left;
  box.y = glyph.top - 1 - bottom;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      box.ink.push_back(glyph.At(x, y) != 0 ? 1 : 0);
    }
  }
  return box;
}

int UnsignedBits(int value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}
int SignedBits(int value) {
  return UnsignedBits(value < 0 ? -value - 1 : value) + 1;
}

// The bit widths of a glyph's fields: the fewest that hold every glyph's.
struct FieldBits {
  int width = 0;
  int height = 0;
  int x = 1;
  int y = 1;
  int advance = 1;
};

FieldBits FieldBitsFor(const std::vector<InkBox>& boxes) {
  FieldBits bits;
  for (const InkBox& box : boxes) {
    bits.advance = std::max(bits.advance, SignedBits(box.advance));
    if (box.width == 0) continue;
    bits.width = std::max(bits.width, UnsignedBits(box.width));
    bits.height = std::max(bits.height, UnsignedBits(box.height));
    bits.x = std::max(bits.x, SignedBits(box.x));
    bits.y = std::max(bits.y, SignedBits(box.y));
  }
  return bits;
}

// Bits least significant first, running on across bytes, as the library
// reads them; counts them only when no bytes are wanted.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* bytes) : bytes_(bytes) {}
  void Put(int count, unsigned value) {
    for (int i = 0; i < count; ++i, ++bits_) {
      if (bytes_ == nullptr) continue;
      if ((bits_ & 7) == 0) bytes_->push_back(0);
      if ((value >> i) & 1)
        bytes_->back() |= static_cast<uint8_t>(1 << (bits_ & 7));
    }
  }
  void PutSigned(int count, int value) {
    Put(count, static_cast<unsigned>(value + (1 << (count - 1))));
  }
  size_t Bytes() const { return (bits_ + 7) / 8; }

 private:
  std::vector<uint8_t>* bytes_;
  size_t bits_ = 0;
};

// (paper, ink) pairs of runs over the box's pixels, row after row; the
// last pair's ink run may be empty.
std::vector<std::pair<int, int>> InkRuns(const InkBox& box) {
  std::vector<std::pair<int, int>> runs;
  int zeros = 0, ones = 0;
  for (const uint8_t pixel : box.ink) {
    if (pixel != 0) {
      ++ones;
      continue;
    }
    if (ones > 0) {
      runs.emplace_back(zeros, ones);
      zeros = ones = 0;
    }
    ++zeros;
  }
  if (zeros > 0 || ones > 0) runs.emplace_back(zeros, ones);
  return runs;
}

// Each pair is written as its two lengths, or as one 1 bit when it repeats
// the pair before; a 0 bit comes before each new pair and ends the glyph.
class RunCoder {
 public:
  RunCoder(BitWriter& out, U8g2RunBits bits)
      : out_(out),
        bits_(bits),
        max_zeros_((1 << bits.zeros) - 1),
        max_ones_((1 << bits.ones) - 1) {}

  // Runs longer than a field holds are split: whole fields of paper
  // first, then ink in whole fields behind the paper left.
  void Run(int zeros, int ones) {
    for (; zeros > max_zeros_; zeros -= max_zeros_) Pair(max_zeros_, 0);
    for (; ones > max_ones_; ones -= max_ones_, zeros = 0) {
      Pair(zeros, max_ones_);
    }
    Pair(zeros, ones);
  }
  void Finish() { out_.Put(1, 0); }

 private:
  void Pair(int zeros, int ones) {
    if (!first_ && zeros == last_.first && ones == last_.second) {
      out_.Put(1, 1);
      return;
    }
    if (!first_) out_.Put(1, 0);
    out_.Put(bits_.zeros, static_cast<unsigned>(zeros));
    out_.Put(bits_.ones, static_cast<unsigned>(ones));
    first_ = false;
    last_ = {zeros, ones};
  }

  BitWriter& out_;
  U8g2RunBits bits_;
  int max_zeros_;
  int max_ones_;
  bool first_ = true;
  std::pair<int, int> last_;
};

// A glyph and its runs, worked out once for all the run widths tried.
struct GlyphPlan {
  const InkBox* box;
  std::vector<std::pair<int, int>> runs;
};

size_t CodeBytes(char32_t code) { return code <= 0xFF ? 1 : 2; }

// The bytes after the code and the size byte; counted only when `bytes` is
// null. A glyph without ink needs no runs: the library reads no further.
size_t GlyphBits(const GlyphPlan& plan, const FieldBits& fields,
                 U8g2RunBits run_bits, std::vector<uint8_t>* bytes) {
  const InkBox& box = *plan.box;
  BitWriter out(bytes);
  out.Put(fields.width, static_cast<unsigned>(box.width));
  out.Put(fields.height, static_cast<unsigned>(box.height));
  out.PutSigned(fields.x, box.width > 0 ? box.x : 0);
  out.PutSigned(fields.y, box.width > 0 ? box.y : 0);
  out.PutSigned(fields.advance, box.advance);
  if (box.width > 0) {
    RunCoder coder(out, run_bits);
    for (const auto& [zeros, ones] : plan.runs) coder.Run(zeros, ones);
    coder.Finish();
  }
  return out.Bytes();
}

size_t GlyphBytes(const GlyphPlan& plan, const FieldBits& fields,
                  U8g2RunBits run_bits) {
  return CodeBytes(plan.box->code) + 1 +
         GlyphBits(plan, fields, run_bits, nullptr);
}

void AppendGlyph(const GlyphPlan& plan, const FieldBits& fields,
                 U8g2RunBits run_bits, std::vector<uint8_t>& font) {
  std::vector<uint8_t> bits;
  GlyphBits(plan, fields, run_bits, &bits);
  const char32_t code = plan.box->code;
  if (code > 0xFF) font.push_back(static_cast<uint8_t>(code >> 8));
  font.push_back(static_cast<uint8_t>(code & 0xFF));
  font.push_back(static_cast<uint8_t>(CodeBytes(code) + 1 + bits.size()));
  font.insert(font.end(), bits.begin(), bits.end());
}

// The run widths that make the font smallest with every glyph within its
// size byte, trying each pair; when no pair fits, why: the glyph that is
// largest under the pair that makes it smallest.
std::string ChooseRunBits(const std::vector<GlyphPlan>& plans,
                          const FieldBits& fields, U8g2RunBits* chosen) {
  size_t best = SIZE_MAX, best_largest = SIZE_MAX;
  const InkBox* too_large = nullptr;
  for (int zeros = kMinRunBits; zeros <= kMaxFieldBits; ++zeros) {
    for (int ones = kMinRunBits; ones <= kMaxFieldBits; ++ones) {
      size_t total = 0, largest = 0;
      const InkBox* largest_box = nullptr;
      for (const GlyphPlan& plan : plans) {
        const size_t bytes = GlyphBytes(plan, fields, {zeros, ones});
        total += bytes;
        if (bytes > largest) {
          largest = bytes;
          largest_box = plan.box;
        }
      }
      if (largest > kMaxGlyphBytes) {
        if (largest < best_largest) {
          best_largest = largest;
          too_large = largest_box;
        }
      } else if (total < best) {
        best = total;
        *chosen = {zeros, ones};
      }
    }
  }
  if (best != SIZE_MAX) return {};
  return "glyph " + CharName(too_large->code) + " takes " +
         std::to_string(best_largest) + " bytes, and a u8g2 glyph holds " +
         std::to_string(kMaxGlyphBytes) + ": a smaller size";
}

struct Range {
  const char* name;
  int value;
  int min;
  int max;
};

std::string RangeProblem(const std::string& what, const Range& range) {
  if (range.value >= range.min && range.value <= range.max) return {};
  return what + " needs " + range.name + " " + std::to_string(range.value) +
         ", and a u8g2 font holds " + std::to_string(range.min) + " to " +
         std::to_string(range.max);
}

// The library keeps a glyph's height and offsets in signed bytes.
std::string GlyphProblem(const InkBox& box) {
  const bool inked = box.width > 0;
  const Range ranges[] = {{"width", box.width, 0, 255},
                          {"height", box.height, 0, 127},
                          {"x offset", inked ? box.x : 0, -128, 127},
                          {"y offset", inked ? box.y : 0, -128, 127},
                          {"advance", box.advance, -128, 127}};
  for (const Range& range : ranges) {
    std::string problem = RangeProblem("glyph " + CharName(box.code), range);
    if (!problem.empty()) return problem;
  }
  return {};
}

// The header's bytes 9 to 16: the font's box, and the ascents and descents
// that place text (the library's font positions).
struct FontHeights {
  int box_width = 0;
  int box_height = 0;
  int box_x = 0;
  int box_y = 0;
  int ascent_a = 0;
  int descent_g = 0;
  int ascent_paren = 0;
  int descent_paren = 0;
};

// The box around every glyph's, a glyph without ink counting as the point
// where it stands, reaching left past any advance but the first glyph's: as
// the library's converter computes it, so that getMaxCharWidth() and the
// font positions of setFontRefHeightAll() come out as for its fonts.
void FindFontBox(const std::vector<InkBox>& boxes, FontHeights& heights) {
  if (boxes.empty()) return;
  int x0 = boxes[0].x, y0 = boxes[0].y;
  int x1 = x0 + boxes[0].width, y1 = y0 + boxes[0].height;
  for (size_t i = 1; i < boxes.size(); ++i) {
    const InkBox& box = boxes[i];
    x0 = std::min({x0, box.x, box.advance});
    y0 = std::min(y0, box.y);
    x1 = std::max(x1, box.x + box.width);
    y1 = std::max(y1, box.y + box.height);
  }
  heights.box_width = x1 - x0;
  heights.box_height = y1 - y0;
  heights.box_x = x0;
  heights.box_y = y0;
}

// A glyph's top and bottom from the baseline, from its ink; one without
// ink counts as a line at its top, as the library's converter takes it.
std::pair<int, int> AscentDescent(const Glyph& glyph) {
  const InkBox box = TrimToInk(glyph);
  return {box.y + box.height, box.y};
}

// 'A' gives the ascent, or '1' where 'A' has none; 'g' the descent; '('
// both in the extended mode, or those two where the font lacks it.
void FindHeights(const GlyphSet& glyphs, const GlyphSet& measured,
                 FontHeights& heights) {
  const auto find = [&](char32_t code) {
    const Glyph* glyph = glyphs.Find(code);
    return glyph != nullptr ? glyph : measured.Find(code);
  };
  const auto ascent = [&](char32_t code) {
    const Glyph* glyph = find(code);
    return glyph != nullptr ? AscentDescent(*glyph).first : 0;
  };
  heights.ascent_a = ascent('A') > 0 ? ascent('A') : ascent('1');
  const Glyph* g = find('g');
  heights.descent_g = g != nullptr ? AscentDescent(*g).second : 0;
  if (const Glyph* paren = find('(')) {
    std::tie(heights.ascent_paren, heights.descent_paren) =
        AscentDescent(*paren);
  } else {
    heights.ascent_paren = heights.ascent_a;
    heights.descent_paren = heights.descent_g;
  }
}

std::string HeightsProblem(const FontHeights& h) {
  const Range ranges[] = {{"a bounding box width", h.box_width, 0, 255},
                          {"a bounding box height", h.box_height, 0, 255},
                          {"a bounding box x", h.box_x, -128, 127},
                          {"a bounding box y", h.box_y, -128, 127},
                          {"an ascent", h.ascent_a, -128, 127},
                          {"a descent", h.descent_g, -128, 127},
                          {"an ascent", h.ascent_paren, -128, 127},
                          {"a descent", h.descent_paren, -128, 127}};
  for (const Range& range : ranges) {
    std::string problem = RangeProblem("the font", range);
    if (!problem.empty()) return problem;
  }
  return {};
}

void PutWord(std::vector<uint8_t>& font, size_t at, size_t value) {
  font[at] = static_cast<uint8_t>(value >> 8);
  font[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void PutHeader(size_t glyph_count, U8g2RunBits run_bits,
               const FieldBits& fields, const FontHeights& h,
               std::vector<uint8_t>& font) {
  // The count is not read for drawing; a byte holds it as far as it goes.
  const int bytes[] = {static_cast<int>(glyph_count & 0xFF),
                       0,  // proportional: each glyph its own box
                       run_bits.zeros,
                       run_bits.ones,
                       fields.width,
                       fields.height,
                       fields.x,
                       fields.y,
                       fields.advance,
                       h.box_width,
                       h.box_height,
                       h.box_x,
                       h.box_y,
                       h.ascent_a,
                       h.descent_g,
                       h.ascent_paren,
                       h.descent_paren};
  for (const int byte : bytes) font.push_back(static_cast<uint8_t>(byte));
  font.resize(kHeaderBytes, 0);  // the three offsets, set as they are known
}

// The glyphs up to 255, each found by walking from the header's offset of
// 'A' or 'a' (here the first glyph at or past it, where the search starts
// at its soonest), then an empty glyph that ends the walk.
void AppendByteCodes(const std::vector<GlyphPlan>& plans,
                     const FieldBits& fields, U8g2RunBits run_bits,
                     std::vector<uint8_t>& font) {
  size_t upper = 0, lower = 0;
  bool upper_set = false, lower_set = false;
  for (const GlyphPlan& plan : plans) {
    const char32_t code = plan.box->code;
    if (code > 0xFF) break;
    if (!upper_set && code >= 'A') upper = font.size(), upper_set = true;
    if (!lower_set && code >= 'a') lower = font.size(), lower_set = true;
    AppendGlyph(plan, fields, run_bits, font);
  }
  if (!upper_set) upper = font.size();
  if (!lower_set) lower = font.size();
  PutWord(font, 17, upper - kHeaderBytes);
  PutWord(font, 19, lower - kHeaderBytes);
  font.push_back(0);
  font.push_back(0);
}

// The glyphs past 255: a lookup table of (distance to its group's first
// glyph, the group's last code) entries, the last one's code 0xFFFF, then
// the groups, then a code of 0 that ends the walk.
void AppendWideCodes(const std::vector<GlyphPlan>& plans,
                     const FieldBits& fields, U8g2RunBits run_bits,
                     std::vector<uint8_t>& font) {
  PutWord(font, 21, font.size() - kHeaderBytes);
  const auto first = std::find_if(plans.begin(), plans.end(),
                                  [](auto& p) { return p.box->code > 0xFF; });
  const size_t count = static_cast<size_t>(plans.end() - first);
  const size_t entries = std::max<size_t>(
      1, (count + kGlyphsPerLookupEntry - 1) / kGlyphsPerLookupEntry);
  const size_t table = font.size();
  font.resize(table + entries * 4, 0);
  size_t group_start = table;
  for (size_t entry = 0; entry < entries; ++entry) {
    const size_t start = font.size();
    PutWord(font, table + entry * 4, start - group_start);
    group_start = start;
    const size_t begin = entry * kGlyphsPerLookupEntry;
    const size_t end = std::min(count, begin + kGlyphsPerLookupEntry);
    for (size_t i = begin; i < end; ++i) {
      AppendGlyph(first[static_cast<std::ptrdiff_t>(i)], fields, run_bits,
                  font);
    }
    const bool last = entry + 1 == entries;
    PutWord(
        font, table + entry * 4 + 2,
        last ? 0xFFFF : first[static_cast<std::ptrdiff_t>(end - 1)].box->code);
  }
  font.push_back(0);
  font.push_back(0);
}

}  // namespace

std::string MakeU8g2Font(const GlyphSet& glyphs, const GlyphSet& measured,
                         std::vector<uint8_t>* bytes, U8g2RunBits* run_bits) {
  bytes->clear();
  std::vector<InkBox> boxes;
  for (const Glyph& glyph : glyphs.glyphs) {
    if (glyph.code > kMaxU8g2Code) {
      return "glyph " + CharName(glyph.code) +
             " is past the codes a u8g2 font holds (up to " +
             CodeName(kMaxU8g2Code) + ")";
    }
    boxes.push_back(TrimToInk(glyph));
    std::string problem = GlyphProblem(boxes.back());
    if (!problem.empty()) return problem;
  }
  FontHeights heights;
  FindFontBox(boxes, heights);
  FindHeights(glyphs, measured, heights);
  if (std::string problem = HeightsProblem(heights); !problem.empty()) {
    return problem;
  }
  std::vector<GlyphPlan> plans;
  for (const InkBox& box : boxes) plans.push_back({&box, InkRuns(box)});
  const FieldBits fields = FieldBitsFor(boxes);
  U8g2RunBits chosen;
  if (std::string problem = ChooseRunBits(plans, fields, &chosen);
      !problem.empty()) {
    return problem;
  }
  PutHeader(boxes.size(), chosen, fields, heights, *bytes);
  AppendByteCodes(plans, fields, chosen, *bytes);
  AppendWideCodes(plans, fields, chosen, *bytes);
  if (run_bits != nullptr) *run_bits = chosen;
  return {};
}

namespace {

// Characters that stand for themselves in the string; digits and '?' are
// escaped too, so that no octal escape runs on into a digit and no "??"
// makes a trigraph.
bool StandsForItself(uint8_t byte) {
  return byte >= 32 && byte < 127 && byte != '"' && byte != '\\' &&
         byte != '?' && !(byte >= '0' && byte <= '9');
}

void AppendByte(uint8_t byte, std::string& text) {
  if (StandsForItself(byte)) {
    text += static_cast<char>(byte);
    return;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\%o", byte);
  text += escape;
}

}  // namespace

void WriteU8g2Font(std::span<const uint8_t> bytes, std::string_view name,
                   Storage storage, CodeTextWriter& out) {
  const std::string id(name);
  std::string text =
      "const uint8_t " + id + "[" + std::to_string(bytes.size()) + "]" +
      (storage == Storage::kProgmem ? " U8G2_FONT_SECTION(\"" + id + "\")"
                                    : std::string()) +
      " =\r\n  \"";
  // The font ends with a 0 byte: the string's own terminator is that byte.
  constexpr size_t kBytesPerLine = 32;
  const size_t written = bytes.size() - 1;
  for (size_t i = 0; i < written; ++i) {
    AppendByte(bytes[i], text);
    if ((i + 1) % kBytesPerLine == 0 && i + 1 < written) text += "\"\r\n  \"";
  }
  out.Put(text + "\";\r\n");
}

}  // namespace pixtrate

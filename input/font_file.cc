// SPDX-License-Identifier: MIT
#include "input/font_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/font/char_list.h"
#include "input/file_bytes.h"
#include "input/freetype_library.h"

namespace pixtrate {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::string_view start) {
  return bytes.size() >= start.size() &&
         std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

// The level of one pixel of a rendered bitmap.
uint8_t Level(const FT_Bitmap& bitmap, const uint8_t* row, unsigned x,
              int levels) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? levels - 1 : 0;
  }
  unsigned a = row[x];
  if (bitmap.num_grays != 256 && bitmap.num_grays > 1) {
    const unsigned top = bitmap.num_grays - 1u;
    a = (a * 255 + top / 2) / top;
  }
  return static_cast<uint8_t>((a * static_cast<unsigned>(levels - 1) + 127) /
                              255);
}

// Copies the glyph slot's bitmap into `glyph`; false for a bitmap of a kind
// that holds no coverage (colour glyphs).
bool TakeBitmap(const FT_GlyphSlot slot, int levels, Glyph& glyph) {
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO &&
      bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return false;
  }
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // An arithmetic shift, as the GFX converter takes it.
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  glyph.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
  const unsigned stride = static_cast<unsigned>(std::abs(bitmap.pitch));
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // A negative pitch stores the bottom row first.
    const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - y : y;
    const uint8_t* row = bitmap.buffer + static_cast<size_t>(stored) * stride;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      glyph.pixels[static_cast<size_t>(y) * bitmap.width + x] =
          Level(bitmap, row, x, levels);
    }
  }
  return true;
}

int StrikePixels(const FT_Bitmap_Size& strike) {
  return static_cast<int>((strike.y_ppem + 32) >> 6);
}

}  // namespace

bool LooksLikeFont(std::span<const uint8_t> bytes) {
  for (const std::string_view start :
       {std::string_view("\x00\x01\x00\x00", 4), std::string_view("true"),
        std::string_view("OTTO"), std::string_view("ttcf"),
        std::string_view("wOFF"), std::string_view("wOF2"),
        std::string_view("STARTFONT"),
        std::string_view("\x01"
                         "fcp"),
        std::string_view("\x1f\x8b")}) {
    if (StartsWith(bytes, start)) return true;
  }
  return false;
}

struct FontFile::State {
  const Freetype* ft = nullptr;
  FileBytes bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  ~State() {
    if (face != nullptr) ft->FT_Done_Face(face);
    if (library != nullptr) ft->FT_Done_FreeType(library);
  }
};

FontFile::FontFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
FontFile::~FontFile() = default;

std::unique_ptr<FontFile> FontFile::Open(const std::string& path,
                                         std::string* reason) {
  auto state = std::make_unique<State>();
  if (const LoadFailure failure = ReadWholeFile(path, &state->bytes);
      failure != LoadFailure::kNone) {
    *reason = DescribeLoadFailure(failure);
    return nullptr;
  }
  return OpenRead(std::move(state), reason);
}

std::unique_ptr<FontFile> FontFile::OpenBytes(std::span<const uint8_t> bytes,
                                              std::string* reason) {
  auto state = std::make_unique<State>();
  if (!state->bytes.Allocate(std::max<size_t>(bytes.size(), 1))) {
    *reason = DescribeLoadFailure(LoadFailure::kNoMemory);
    return nullptr;
  }
  std::copy(bytes.begin(), bytes.end(), state->bytes.data());
  state->bytes.size = bytes.size();
  return OpenRead(std::move(state), reason);
}

std::unique_ptr<FontFile> FontFile::OpenRead(std::unique_ptr<State> state,
                                             std::string* reason) {
  state->ft = LoadFreetype();
  if (state->ft == nullptr) {
    *reason =
        std::string("fonts need ") + kFreetypeName + ", which cannot be loaded";
    return nullptr;
  }
  const Freetype& ft = *state->ft;
  if (ft.FT_Init_FreeType(&state->library) != 0) {
    state->library = nullptr;
    *reason = "FreeType cannot start";
    return nullptr;
  }
  // The interpreter the GFX library's converter sets: hinted one-bit
  // glyphs come out as its fonts do.
  FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
  ft.FT_Property_Set(state->library, "truetype", "interpreter-version",
                     &interpreter);
  const FT_Error error = ft.FT_New_Memory_Face(
      state->library, state->bytes.data(),
      static_cast<FT_Long>(state->bytes.size), 0, &state->face);
  if (error != 0) {
    state->face = nullptr;
    // FreeType takes a cut-short file for one of no format it knows.
    *reason = error == FT_Err_Unknown_File_Format &&
                      !LooksLikeFont(state->bytes.span())
                  ? "is no font file that FreeType reads"
                  : "is a damaged font file (FreeType error " +
                        std::to_string(error) + ")";
    return nullptr;
  }
  return std::unique_ptr<FontFile>(new FontFile(std::move(state)));
}

FontFacts FontFile::Facts() const {
  const FT_Face face = state_->face;
  FontFacts facts;
  if (face->family_name != nullptr) facts.family = face->family_name;
  if (face->style_name != nullptr) facts.style = face->style_name;
  if (const char* format = state_->ft->FT_Get_Font_Format(face)) {
    facts.format = format;
  }
  facts.scalable = FT_IS_SCALABLE(face);
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    facts.strikes.push_back(StrikePixels(face->available_sizes[i]));
  }
  facts.glyph_count = face->num_glyphs;
  return facts;
}

std::string FontFile::SetSize(const FontSize* size) {
  const FT_Face face = state_->face;
  const Freetype& ft = *state_->ft;
  if (FT_IS_SCALABLE(face)) {
    if (size == nullptr) return "the font is scalable: --size is needed";
    const FT_UInt dpi = static_cast<FT_UInt>(size->points ? size->dpi : 72);
    if (ft.FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(size->value) << 6, 0,
                            dpi, 0) != 0) {
      return "the font cannot be scaled to that size";
    }
    return {};
  }
  std::string strikes;
  int chosen = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const int pixels = StrikePixels(face->available_sizes[i]);
    strikes += (i > 0 ? ", " : "") + std::to_string(pixels);
    // Points are taken to the pixels they cover at the resolution given.
    const int wanted = size == nullptr ? -1
                       : size->points  ? (size->value * size->dpi + 36) / 72
                                       : size->value;
    if (pixels == wanted || (size == nullptr && face->num_fixed_sizes == 1)) {
      chosen = i;
    }
  }
  if (chosen < 0) {
    return (size == nullptr ? std::string("--size is needed")
                            : std::string("the font has no bitmaps of that "
                                          "size")) +
           ": its sizes are " + strikes + " pixels";
  }
  if (ft.FT_Select_Size(face, chosen) != 0) {
    return "the font's bitmaps of that size cannot be read";
  }
  return {};
}

bool FontFile::Render(const std::vector<char32_t>& codes, int levels,
                      GlyphSet* set, std::string* problem) const {
  const FT_Face face = state_->face;
  const Freetype& ft = *state_->ft;
  const bool mono = levels == 2;
  set->levels = levels;
  set->line_height = static_cast<int>(face->size->metrics.height >> 6);
  for (const char32_t code : codes) {
    const FT_UInt index = ft.FT_Get_Char_Index(face, code);
    if (index == 0) {
      set->missing.push_back(code);
      continue;
    }
    Glyph glyph;
    glyph.code = code;
    if (ft.FT_Load_Glyph(face, index,
                         mono ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT) != 0 ||
        ft.FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO
                                             : FT_RENDER_MODE_NORMAL) != 0) {
      *problem =
          "glyph " + CharName(code) + " cannot be drawn: the font is damaged";
      return false;
    }
    if (!TakeBitmap(face->glyph, levels, glyph)) {
      *problem = "glyph " + CharName(code) + " is in colour, not in levels";
      return false;
    }
    set->glyphs.push_back(std::move(glyph));
  }
  return true;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// Icon files, read by our own code into an ordinary 32-bit image with alpha:
// the largest entry, the deepest among equals. Bitmap entries take their
// alpha from their own 32-bit pixels or else from the AND mask; PNG entries
// go through the PNG decoder. The source depth is the chosen entry's bits
// per pixel. Cursor files are not read.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "input/bmp_reader.h"
#include "input/byte_order.h"
#include "input/decode_sequence.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P',  'N',  'G',
                                      '\r', '\n', 0x1A, '\n'};

bool IsPng(std::span<const uint8_t> data) {
  return data.size() >= sizeof kPngSignature &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature),
                    data.begin());
}

// One entry, measured from its own data: the directory's size and depth
// fields are often wrong, and 0 stands for 256 there.
struct Entry {
  std::span<const uint8_t> data;
  uint64_t area = 0;
  int bpp = 0;
  bool png = false;
};

std::optional<Entry> MeasureEntry(std::span<const uint8_t> file, size_t at) {
  const uint32_t size = LittleU32(file, at + 8);
  const uint32_t offset = LittleU32(file, at + 12);
  if (offset >= file.size() || size == 0) return std::nullopt;
  Entry entry;
  entry.data =
      file.subspan(offset, std::min<size_t>(size, file.size() - offset));
  if (IsPng(entry.data)) {
    if (entry.data.size() < 26) return std::nullopt;
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint32_t colour_type = entry.data[25];
    entry.png = true;
    entry.area = uint64_t{BigU32(entry.data, 16)} * BigU32(entry.data, 20);
    entry.bpp = entry.data[24] * (colour_type < 7 ? kChannels[colour_type] : 0);
  } else {
    if (entry.data.size() < 16) return std::nullopt;
    const uint32_t header = LittleU32(entry.data, 0);
    if (header < 16) return std::nullopt;
    const uint64_t width = static_cast<int32_t>(LittleU32(entry.data, 4));
    const int64_t height = static_cast<int32_t>(LittleU32(entry.data, 8));
    entry.area =
        width * static_cast<uint64_t>(height < 0 ? -height : height) / 2;
    entry.bpp = static_cast<int>(LittleU16(entry.data, 14));
  }
  return entry;
}

// The chosen entry: a parsed bitmap, or a PNG entry already decoded, since
// only its decode tells whether it can be read at all.
struct IconData : DecoderData {
  std::span<const uint8_t> entry;
  Bitmap bitmap;
  std::optional<RasterImage> png;
};

bool ProbeIcon(DecodeState& state) {
  const std::span<const uint8_t> file = state.bytes;
  // Reserved 0, resource type 1 (icon; cursors are not read), entry count.
  if (file.size() < kDirectoryHeader || LittleU16(file, 0) != 0 ||
      LittleU16(file, 4) == 0) {
    return false;
  }
  if (LittleU16(file, 2) == 2 &&
      file.size() >= kDirectoryHeader + kDirectoryEntry) {
    state.failure = LoadFailure::Unsupported("Windows cursor: not supported");
    return false;
  }
  if (LittleU16(file, 2) != 1) return false;
  const size_t count = LittleU16(file, 4);
  if (file.size() < kDirectoryHeader + count * kDirectoryEntry) return false;
  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) {
    if (auto entry =
            MeasureEntry(file, kDirectoryHeader + i * kDirectoryEntry)) {
      entries.push_back(*entry);
    }
  }
  // Largest first, deepest among equals, directory order among full ties.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) {
                     return a.area != b.area ? a.area > b.area : a.bpp > b.bpp;
                   });
  state.failure = LoadFailure::kBadHeader;
  auto data = std::make_unique<IconData>();
  // An entry that cannot be read gives way to the next best one.
  for (const Entry& entry : entries) {
    data->entry = entry.data;
    if (entry.png) {
      DecodeOutcome png = RunDecoder(kPngReaderRow, entry.data, state.path);
      if (!png.image) {
        if (png.failure != LoadFailure::kNone) state.failure = png.failure;
        continue;
      }
      data->png = std::move(png.image);
      state.width = data->png->width;
      state.height = data->png->height;
      state.source_depth = data->png->source_depth;
    } else {
      if (!ParseIconBitmap(entry.data, &data->bitmap, &state.failure)) {
        continue;
      }
      state.width = data->bitmap.width;
      state.height = data->bitmap.height;
      state.source_depth = data->bitmap.bpp;
    }
    state.depth = 32;
    state.failure = LoadFailure::kNone;
    state.data = std::move(data);
    return true;
  }
  return false;
}

// Pixels whose AND-mask bit is set are transparent; a mask cut short leaves
// the remaining pixels opaque. Mask rows are stored bottom-up.
void ApplyAndMask(std::span<const uint8_t> entry, const Bitmap& bmp,
                  uint8_t* pixels, size_t stride, int flags) {
  const size_t row_bytes = (static_cast<size_t>(bmp.width) + 31) / 32 * 4;
  for (int row = 0; row < bmp.height; ++row) {
    uint8_t* dst =
        TargetRow(pixels, stride, bmp.height, bmp.height - 1 - row, flags);
    const size_t start = bmp.mask_offset + static_cast<size_t>(row) * row_bytes;
    for (int x = 0; x < bmp.width; ++x) {
      const size_t at = start + static_cast<size_t>(x) / 8;
      const bool transparent = bmp.mask_offset <= entry.size() &&
                               at < entry.size() &&
                               ((entry[at] >> (7 - x % 8)) & 1) != 0;
      dst[4 * static_cast<size_t>(x) + 3] = transparent ? 0 : 0xFF;
    }
  }
}

// A 32-bit bitmap whose alpha is 0 everywhere has none: the mask decides.
bool HasOwnAlpha(const Bitmap& bmp, const uint8_t* pixels, size_t stride) {
  if (bmp.bpp != 32 || bmp.alpha.bits == 0) return false;
  for (int row = 0; row < bmp.height; ++row) {
    const uint8_t* p = pixels + static_cast<size_t>(row) * stride;
    for (int x = 0; x < bmp.width; ++x) {
      if (p[4 * static_cast<size_t>(x) + 3] != 0) return true;
    }
  }
  return false;
}

// The PNG entry's picture, 24-bit rows given opaque alpha.
void CopyPng(const RasterImage& png, uint8_t* pixels, size_t stride,
             int flags) {
  const PixelLayout layout = png.Layout();
  for (int y = 0; y < layout.height; ++y) {
    const uint8_t* from = png.pixels.get() + layout.Offset(0, y);
    uint8_t* to = TargetRow(pixels, stride, layout.height, y, flags);
    if (layout.depth == 32) {
      std::memcpy(to, from, 4 * static_cast<size_t>(layout.width));
      continue;
    }
    for (int x = 0; x < layout.width; ++x, from += 3, to += 4) {
      to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 0xFF;
    }
  }
}

bool DecodeIcon(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  const auto* data = static_cast<const IconData*>(state.data.get());
  if (data == nullptr) return false;
  if (data->png) {
    CopyPng(*data->png, pixels, stride, flags);
    return true;
  }
  const bool complete =
      DecodeBitmapPixels(data->entry, data->bitmap, pixels, stride, 4, flags);
  if (!HasOwnAlpha(data->bitmap, pixels, stride)) {
    ApplyAndMask(data->entry, data->bitmap, pixels, stride, flags);
  }
  return complete;
}

void FinishIcon(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kIconOperations{ProbeIcon, DecodeIcon, FinishIcon};

}  // namespace

const ImageDecoder kIconReaderRow{
    .name = "ICO",
    .description = "Windows icon, its largest picture",
    .suffixes = "ico",
    .mime_types = "image/vnd.microsoft.icon",
    .OpenFrames = nullptr,
    .operations = &kIconOperations};

}  // namespace pixtrate

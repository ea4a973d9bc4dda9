#include "input/ico_reader.h"

#include <algorithm>
#include <vector>

#include "input/bmp_reader.h"
#include "input/decoder_registry.h"
#include "input/picture_limits.h"

namespace pixtrate {
namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P',  'N',  'G',
                                      '\r', '\n', 0x1A, '\n'};

uint32_t U16(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8);
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}
uint32_t BigU32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
         (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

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
  const uint32_t size = U32(file, at + 8);
  const uint32_t offset = U32(file, at + 12);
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
    const uint32_t header = U32(entry.data, 0);
    if (header < 16) return std::nullopt;
    const uint64_t width = static_cast<int32_t>(U32(entry.data, 4));
    const int64_t height = static_cast<int32_t>(U32(entry.data, 8));
    entry.area =
        width * static_cast<uint64_t>(height < 0 ? -height : height) / 2;
    entry.bpp = static_cast<int>(U16(entry.data, 14));
  }
  return entry;
}

// Pixels whose AND-mask bit is set are transparent; a mask cut short leaves
// the remaining pixels opaque.
void ApplyAndMask(std::span<const uint8_t> data, size_t mask_offset,
                  RasterImage& image) {
  const PixelLayout layout = image.Layout();
  const size_t row_bytes = (static_cast<size_t>(layout.width) + 31) / 32 * 4;
  for (int row = 0; row < layout.height; ++row) {
    uint8_t* dst =
        image.pixels.get() + static_cast<size_t>(row) * layout.stride;
    const size_t start = mask_offset + static_cast<size_t>(row) * row_bytes;
    for (int x = 0; x < layout.width; ++x) {
      const size_t at = start + static_cast<size_t>(x) / 8;
      const bool transparent = mask_offset <= data.size() && at < data.size() &&
                               ((data[at] >> (7 - x % 8)) & 1) != 0;
      dst[4 * static_cast<size_t>(x) + 3] = transparent ? 0 : 0xFF;
    }
  }
}

std::optional<RasterImage> ReadBitmapEntry(const Entry& entry,
                                           LoadFailure* failure) {
  std::optional<IconBitmap> bitmap = ReadIconBitmap(entry.data, failure);
  if (!bitmap) return std::nullopt;
  if (!bitmap->has_alpha) {
    ApplyAndMask(entry.data, bitmap->mask_offset, bitmap->image);
  }
  return std::move(bitmap->image);
}

// PNG entries go through the PNG decoder; a 24-bit result gets opaque alpha
// so that every icon comes out as 32-bit.
std::optional<RasterImage> ReadPngEntry(const Entry& entry,
                                        LoadFailure* failure) {
  const ImageDecoder& decoder = PngDecoder();
  DecodeState state;
  state.path = "icon entry";
  state.bytes = entry.data;
  if (!decoder.ProbeImage(state)) {
    *failure = state.failure == LoadFailure::kNone ? LoadFailure::kBadHeader
                                                   : state.failure;
    return std::nullopt;
  }
  state.decoder = &decoder;
  RasterImage image;
  PixelLayout layout;
  image.pixels = AllocatePixels(state.width, state.height, 32, &layout);
  if (image.pixels) {
    decoder.DecodeImage(state, image.pixels.get(), layout.stride, RowsBottomUp);
    if (state.depth == 24) {
      // The 24-bit rows lie at the start of each 32-bit row: spread them out
      // from the last pixel backwards, so no pixel is overwritten unread.
      for (int row = 0; row < layout.height; ++row) {
        uint8_t* p =
            image.pixels.get() + static_cast<size_t>(row) * layout.stride;
        for (int x = layout.width - 1; x >= 0; --x) {
          const uint8_t* from = p + 3 * static_cast<size_t>(x);
          uint8_t* to = p + 4 * static_cast<size_t>(x);
          const uint8_t b = from[0], g = from[1], r = from[2];
          to[0] = b, to[1] = g, to[2] = r, to[3] = 0xFF;
        }
      }
    }
  }
  const int source_depth = state.source_depth;
  decoder.FinishDecode(state);
  if (!image.pixels) {
    *failure = LoadFailure::kNoMemory;
    return std::nullopt;
  }
  image.width = static_cast<int16_t>(layout.width);
  image.height = static_cast<int16_t>(layout.height);
  image.depth = 32;
  image.source_depth = static_cast<uint8_t>(source_depth);
  return image;
}

}  // namespace

std::optional<RasterImage> ReadIconFile(std::span<const uint8_t> file,
                                        LoadFailure* failure) {
  // Reserved 0, resource type 1 (icon; cursors are not read), entry count.
  if (file.size() < kDirectoryHeader || U16(file, 0) != 0 ||
      U16(file, 2) != 1 || U16(file, 4) == 0) {
    *failure = LoadFailure::kNotRecognised;
    return std::nullopt;
  }
  const size_t count = U16(file, 4);
  if (file.size() < kDirectoryHeader + count * kDirectoryEntry) {
    *failure = LoadFailure::kNotRecognised;
    return std::nullopt;
  }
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
  *failure = LoadFailure::kBadHeader;
  for (const Entry& entry : entries) {
    // An entry that cannot be read gives way to the next best one.
    std::optional<RasterImage> image = entry.png
                                           ? ReadPngEntry(entry, failure)
                                           : ReadBitmapEntry(entry, failure);
    if (image) {
      *failure = LoadFailure::kNone;
      return image;
    }
  }
  return std::nullopt;
}

}  // namespace pixtrate

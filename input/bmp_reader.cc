#include "input/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "input/picture_limits.h"

namespace pixtrate {
namespace {

constexpr size_t kFileHeaderSize = 14;

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};

uint32_t U16(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8);
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

// Brings a channel value of `bits` bits to 8 bits. Narrower channels repeat
// their bits downwards, so the largest value becomes 255; wider ones keep
// their top 8 bits.
uint8_t Widen(uint32_t value, int bits) {
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  uint32_t result = value << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) result |= result >> bits;
  return static_cast<uint8_t>(result);
}

// One bit-field channel: its mask, where it starts and how wide it is. A
// channel whose mask is 0 reads as 0.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::array<uint8_t, 256> widened{};  // for channels of up to 8 bits

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = 32 - std::countl_zero(mask) - shift;
    if (bits <= 8) {
      for (uint32_t v = 0; v < (1u << bits); ++v) widened[v] = Widen(v, bits);
    }
  }
  uint8_t Read(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    return bits <= 8 ? widened[v] : Widen(v, bits);
  }
};

// Everything the header, masks and palette say about the pixels.
struct Bitmap {
  int width = 0;
  int height = 0;  // picture rows, without the AND mask of icon bitmaps
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kRgb;
  Channel red, green, blue, alpha;
  // Palette as blue, green, red, alpha bytes; entries the file lacks stay
  // opaque black, so indices past a short palette give black.
  std::array<uint32_t, 256> palette{};
  size_t pixel_offset = 0;  // from the start of `bytes`
  size_t pixel_bytes_declared = 0;
};

size_t RowBytes(int width, int bpp) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
}

// Parses the info header at `at`, the masks and the palette. `file_offset`
// is the file header's pixel offset (0 for icon bitmaps, whose pixels follow
// the palette).
bool ParseBitmap(std::span<const uint8_t> bytes, size_t at, bool icon,
                 size_t file_offset, Bitmap* bmp, LoadFailure* failure) {
  *failure = LoadFailure::kBadHeader;
  if (bytes.size() < at + 4) return false;
  const uint32_t header_size = U32(bytes, at);
  int64_t width = 0, height = 0;
  uint32_t planes = 0, colours_used = 0;
  size_t entry_size = 4;
  if (header_size == 12) {  // OS/2 1.x core header
    if (bytes.size() < at + 12) return false;
    width = U16(bytes, at + 4);
    height = U16(bytes, at + 6);
    planes = U16(bytes, at + 8);
    bmp->bpp = static_cast<int>(U16(bytes, at + 10));
    entry_size = 3;
  } else if (header_size == 40 || header_size == 52 || header_size == 56 ||
             header_size == 108 || header_size == 124) {
    if (bytes.size() < at + header_size) return false;
    width = static_cast<int32_t>(U32(bytes, at + 4));
    height = static_cast<int32_t>(U32(bytes, at + 8));
    planes = U16(bytes, at + 12);
    bmp->bpp = static_cast<int>(U16(bytes, at + 14));
    bmp->compression = U32(bytes, at + 16);
    bmp->pixel_bytes_declared = U32(bytes, at + 20);
    colours_used = U32(bytes, at + 32);
  } else {
    *failure = LoadFailure::kUnsupported;  // OS/2 2.x and unknown headers
    return false;
  }
  if (planes != 1 || width <= 0 || height == 0) return false;
  bmp->top_down = height < 0;
  if (height < 0) height = -height;
  if (icon) height /= 2;  // the AND mask's rows are counted too
  if (LoadFailure size = CheckPictureSize(static_cast<uint64_t>(width),
                                          static_cast<uint64_t>(height));
      size != LoadFailure::kNone) {
    *failure = size;
    return false;
  }
  bmp->width = static_cast<int>(width);
  bmp->height = static_cast<int>(height);

  const int bpp = bmp->bpp;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 &&
      bpp != 32) {
    if (bpp == 64) *failure = LoadFailure::kUnsupported;
    return false;
  }
  switch (bmp->compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      // Run-length rows can only be stored bottom-up.
      if (bpp != (bmp->compression == kRle8 ? 8 : 4) || bmp->top_down) {
        return false;
      }
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (bpp != 16 && bpp != 32) return false;
      break;
    case kJpeg:
    case kPng:
      *failure = LoadFailure::kUnsupported;
      return false;
    default:
      return false;
  }

  size_t palette_at = at + header_size;
  if (bmp->compression == kBitFields || bmp->compression == kAlphaBitFields) {
    // A 40-byte header is followed by its masks; longer headers hold them.
    const size_t masks_at = at + 40;
    bool with_alpha = header_size >= 56;
    if (header_size == 40) {
      with_alpha = bmp->compression == kAlphaBitFields;
      palette_at += with_alpha ? 16 : 12;
      if (bytes.size() < palette_at) return false;
    }
    const uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t masks[4] = {U32(bytes, masks_at), U32(bytes, masks_at + 4),
                               U32(bytes, masks_at + 8),
                               with_alpha ? U32(bytes, masks_at + 12) : 0};
    for (uint32_t mask : masks) {
      if ((mask & ~limit) != 0) return false;  // bits beyond the pixel
    }
    bmp->red = Channel(masks[0]);
    bmp->green = Channel(masks[1]);
    bmp->blue = Channel(masks[2]);
    bmp->alpha = Channel(masks[3]);
  } else if (bpp == 16) {
    bmp->red = Channel(0x7C00);
    bmp->green = Channel(0x03E0);
    bmp->blue = Channel(0x001F);
  } else if (bpp == 32) {
    bmp->red = Channel(0xFF0000);
    bmp->green = Channel(0xFF00);
    bmp->blue = Channel(0xFF);
    bmp->alpha = Channel(0xFF000000);
  }

  // Palette: the entries the header announces (all 2^bpp when it says 0),
  // of which at most 2^bpp are used and only those present are read.
  uint64_t declared = colours_used;
  if (bpp <= 8 && declared == 0) declared = uint64_t{1} << bpp;
  if (entry_size == 3) declared = bpp <= 8 ? uint64_t{1} << bpp : 0;
  const uint64_t palette_end = palette_at + declared * entry_size;
  size_t pixels_at = file_offset;
  if (icon || file_offset == 0) {
    if (palette_end > bytes.size()) {
      if (icon) return false;
      pixels_at = bytes.size();
    } else {
      pixels_at = static_cast<size_t>(palette_end);
    }
  }
  if (pixels_at < palette_at || pixels_at >= bytes.size()) return false;
  if (bpp <= 8) {
    const size_t usable = std::min<uint64_t>(
        {declared, uint64_t{1} << bpp, (pixels_at - palette_at) / entry_size});
    for (size_t i = 0; i < usable; ++i) {
      const uint8_t* e = bytes.data() + palette_at + i * entry_size;
      bmp->palette[i] = e[0] | (uint32_t{e[1]} << 8) | (uint32_t{e[2]} << 16);
    }
  }
  for (uint32_t& entry : bmp->palette) entry |= 0xFF000000u;
  bmp->pixel_offset = pixels_at;
  *failure = LoadFailure::kNone;
  return true;
}

// Writes decoded pixels into the target. `keep_alpha` is for 32-bit targets
// of icon bitmaps: the alpha channel of the pixels, or 255 without one.
class PixelWriter {
 public:
  PixelWriter(const Bitmap& bmp, uint8_t* pixels, const PixelLayout& layout)
      : bmp_(bmp),
        pixels_(pixels),
        layout_(layout),
        bytes_per_pixel_(layout.BytesPerPixel()) {}

  // Stored row (bottom-up) of a row of the file.
  uint8_t* StoredRow(int file_row) const {
    const int stored = bmp_.top_down ? layout_.height - 1 - file_row : file_row;
    return pixels_ + static_cast<size_t>(stored) * layout_.stride;
  }

  void PutPaletteEntry(uint8_t* dst, uint32_t bgra) const {
    dst[0] = static_cast<uint8_t>(bgra);
    dst[1] = static_cast<uint8_t>(bgra >> 8);
    dst[2] = static_cast<uint8_t>(bgra >> 16);
    if (bytes_per_pixel_ == 4) dst[3] = 0xFF;
  }

  // Decodes `count` pixels of one uncompressed row.
  void Row(const uint8_t* src, int count, uint8_t* dst) const {
    const int bpp = bmp_.bpp;
    const int out = bytes_per_pixel_;
    if (bpp <= 8) {
      const int per_byte = 8 / bpp;
      const uint32_t mask = (1u << bpp) - 1;
      for (int x = 0; x < count; ++x, dst += out) {
        const int shift = 8 - bpp * (x % per_byte + 1);
        PutPaletteEntry(dst, bmp_.palette[(src[x / per_byte] >> shift) & mask]);
      }
    } else if (bpp == 24) {
      if (out == 3) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 3);
        return;
      }
      for (int x = 0; x < count; ++x, src += 3, dst += 4) {
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 0xFF;
      }
    } else {
      const int in = bpp / 8;
      for (int x = 0; x < count; ++x, src += in, dst += out) {
        const uint32_t v = in == 2 ? src[0] | (uint32_t{src[1]} << 8)
                                   : src[0] | (uint32_t{src[1]} << 8) |
                                         (uint32_t{src[2]} << 16) |
                                         (uint32_t{src[3]} << 24);
        dst[0] = bmp_.blue.Read(v);
        dst[1] = bmp_.green.Read(v);
        dst[2] = bmp_.red.Read(v);
        if (out == 4) dst[3] = bmp_.alpha.bits ? bmp_.alpha.Read(v) : 0xFF;
      }
    }
  }

  void Uncompressed(std::span<const uint8_t> data) const {
    const size_t row_bytes = RowBytes(bmp_.width, bmp_.bpp);
    for (int r = 0; r < bmp_.height; ++r) {
      const size_t start = static_cast<size_t>(r) * row_bytes;
      if (start >= data.size()) break;  // the file ends early: rest black
      const size_t present = std::min(row_bytes, data.size() - start);
      const int count = static_cast<int>(std::min<uint64_t>(
          bmp_.width, present * 8 / static_cast<size_t>(bmp_.bpp)));
      Row(data.data() + start, count, StoredRow(r));
    }
  }

  // RLE8 and RLE4: runs, end of line, end of bitmap, deltas and absolute
  // runs. Pixels outside the picture are dropped, skipped pixels stay 0.
  void RunLength(std::span<const uint8_t> d) const {
    const bool rle8 = bmp_.compression == kRle8;
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
      if (x < bmp_.width && y < bmp_.height) {
        PutPaletteEntry(StoredRow(static_cast<int>(y)) + x * bytes_per_pixel_,
                        bmp_.palette[index]);
      }
      ++x;
    };
    size_t i = 0;
    while (i + 1 < d.size() && y < bmp_.height) {
      const uint32_t count = d[i], value = d[i + 1];
      i += 2;
      if (count > 0) {
        const uint32_t todo = static_cast<uint32_t>(
            std::clamp<int64_t>(bmp_.width - x, 0, count));
        for (uint32_t k = 0; k < todo; ++k) {
          put(rle8 ? value : (k % 2 == 0 ? value >> 4 : value & 0x0F));
        }
        x += count - todo;
      } else if (value == 0) {
        x = 0, ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (i + 1 >= d.size()) break;
        x += d[i], y += d[i + 1];
        i += 2;
      } else {
        const size_t bytes = rle8 ? value : (value + 1) / 2;
        const size_t present = std::min(bytes, d.size() - i);
        const uint32_t pixels = static_cast<uint32_t>(
            std::min<size_t>(value, rle8 ? present : present * 2));
        for (uint32_t k = 0; k < pixels; ++k) {
          put(rle8 ? d[i + k]
                   : (k % 2 == 0 ? d[i + k / 2] >> 4 : d[i + k / 2] & 0x0F));
        }
        i += (bytes + 1) / 2 * 2;  // absolute runs are padded to 16 bits
      }
    }
  }

 private:
  const Bitmap& bmp_;
  uint8_t* pixels_;
  PixelLayout layout_;
  int bytes_per_pixel_;
};

std::optional<RasterImage> DecodeBitmap(std::span<const uint8_t> bytes,
                                        const Bitmap& bmp, int depth,
                                        LoadFailure* failure) {
  RasterImage image;
  PixelLayout layout;
  image.pixels = AllocatePixels(bmp.width, bmp.height, depth, &layout);
  if (!image.pixels) {
    *failure = LoadFailure::kNoMemory;
    return std::nullopt;
  }
  const PixelWriter writer(bmp, image.pixels.get(), layout);
  const std::span<const uint8_t> data = bytes.subspan(bmp.pixel_offset);
  if (bmp.compression == kRle8 || bmp.compression == kRle4) {
    writer.RunLength(data);
  } else {
    writer.Uncompressed(data);
  }
  image.width = static_cast<int16_t>(bmp.width);
  image.height = static_cast<int16_t>(bmp.height);
  image.depth = static_cast<uint8_t>(depth);
  image.source_depth = static_cast<uint8_t>(bmp.bpp);
  *failure = LoadFailure::kNone;
  return image;
}

}  // namespace

bool HasBmpSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

std::optional<RasterImage> ReadBmpFile(std::span<const uint8_t> file,
                                       LoadFailure* failure) {
  if (!HasBmpSignature(file)) {
    *failure = LoadFailure::kNotRecognised;
    return std::nullopt;
  }
  if (file.size() < kFileHeaderSize) {
    *failure = LoadFailure::kBadHeader;
    return std::nullopt;
  }
  Bitmap bmp;
  const size_t offset = U32(file, 10);
  if (!ParseBitmap(file, kFileHeaderSize, /*icon=*/false, offset, &bmp,
                   failure)) {
    return std::nullopt;
  }
  return DecodeBitmap(file, bmp, 24, failure);
}

std::optional<IconBitmap> ReadIconBitmap(std::span<const uint8_t> bitmap,
                                         LoadFailure* failure) {
  Bitmap bmp;
  if (!ParseBitmap(bitmap, 0, /*icon=*/true, 0, &bmp, failure)) {
    return std::nullopt;
  }
  std::optional<RasterImage> image = DecodeBitmap(bitmap, bmp, 32, failure);
  if (!image) return std::nullopt;
  IconBitmap result;
  result.mask_offset =
      bmp.compression == kRle8 || bmp.compression == kRle4
          ? bmp.pixel_offset + bmp.pixel_bytes_declared
          : bmp.pixel_offset +
                RowBytes(bmp.width, bmp.bpp) * static_cast<size_t>(bmp.height);
  if (bmp.bpp == 32 && bmp.alpha.bits != 0) {
    const PixelLayout layout = image->Layout();
    const uint8_t* p = image->pixels.get();
    for (size_t i = 3; i < layout.ByteSize() && !result.has_alpha; i += 4) {
      result.has_alpha = p[i] != 0;
    }
  }
  result.image = std::move(*image);
  return result;
}

}  // namespace pixtrate

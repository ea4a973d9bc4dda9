// SPDX-License-Identifier: MIT
// BMP files, and the bitmaps inside icon files, read by our own code:
// Windows and OS/2 1.x headers, 1 to 32 bits per pixel, uncompressed,
// run-length and bit-field pixels.
#include "input/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "input/byte_order.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"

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

size_t RowBytes(int width, int bpp) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
}

// The fields of an info header that the bitmap does not keep.
struct InfoHeader {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative for top-down rows
  uint32_t planes = 0;
  uint32_t colours_used = 0;
  size_t entry_size = 4;  // of a palette entry: 3 in OS/2 1.x files
};

// The OS/2 1.x core header or a Windows info header at `at`. False when it
// is cut short or of another kind, which `failure` names.
bool ReadInfoHeader(std::span<const uint8_t> bytes, size_t at, InfoHeader* info,
                    Bitmap* bmp, LoadFailure* failure) {
  if (bytes.size() < at + 4) return false;
  info->size = LittleU32(bytes, at);
  if (info->size == 12) {  // OS/2 1.x core header
    if (bytes.size() < at + 12) return false;
    info->width = LittleU16(bytes, at + 4);
    info->height = LittleU16(bytes, at + 6);
    info->planes = LittleU16(bytes, at + 8);
    bmp->bpp = static_cast<int>(LittleU16(bytes, at + 10));
    info->entry_size = 3;
  } else if (info->size == 40 || info->size == 52 || info->size == 56 ||
             info->size == 108 || info->size == 124) {
    if (bytes.size() < at + info->size) return false;
    info->width = static_cast<int32_t>(LittleU32(bytes, at + 4));
    info->height = static_cast<int32_t>(LittleU32(bytes, at + 8));
    info->planes = LittleU16(bytes, at + 12);
    bmp->bpp = static_cast<int>(LittleU16(bytes, at + 14));
    bmp->compression = LittleU32(bytes, at + 16);
    bmp->pixel_bytes_declared = LittleU32(bytes, at + 20);
    info->colours_used = LittleU32(bytes, at + 32);
  } else if (info->size == 16 || info->size == 64) {
    *failure = LoadFailure::Unsupported("OS/2 2.x bitmap: not supported");
    return false;
  } else {
    *failure = LoadFailure::Unsupported(
        "bitmap with an unknown header size: not supported");
    return false;
  }
  return true;
}

// The picture's size and row order; false when it has none or is too
// large (then `failure` says so).
bool ReadSize(const InfoHeader& info, bool icon, Bitmap* bmp,
              LoadFailure* failure) {
  int64_t height = info.height;
  if (info.planes != 1 || info.width <= 0 || height == 0) return false;
  bmp->top_down = height < 0;
  if (height < 0) height = -height;
  if (icon) height /= 2;  // the AND mask's rows are counted too
  if (LoadFailure size = CheckPictureSize(static_cast<uint64_t>(info.width),
                                          static_cast<uint64_t>(height));
      size != LoadFailure::kNone) {
    *failure = size;
    return false;
  }
  bmp->width = static_cast<int>(info.width);
  bmp->height = static_cast<int>(height);
  return true;
}

// Whether the bit count and compression go together and are read; the
// variants that are not read are named in `failure`.
bool CheckPixelKind(const Bitmap& bmp, LoadFailure* failure) {
  // JPEG and PNG payloads leave the bit count 0; they are not read here.
  // OS/2 gives codes 3 and 4 to its Huffman and RLE24 compressions.
  if (bmp.compression == kBitFields && bmp.bpp == 1) {
    *failure = LoadFailure::Unsupported(
        "Huffman-compressed OS/2 bitmap: not supported");
    return false;
  }
  if (bmp.compression == kJpeg && bmp.bpp == 24) {
    *failure = LoadFailure::Unsupported("RLE24 OS/2 bitmap: not supported");
    return false;
  }
  if (bmp.compression == kJpeg || bmp.compression == kPng) {
    *failure = LoadFailure::Unsupported(
        bmp.compression == kJpeg ? "bitmap holding a JPEG: not supported"
                                 : "bitmap holding a PNG: not supported");
    return false;
  }
  const int bpp = bmp.bpp;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 &&
      bpp != 32) {
    if (bpp == 64) {
      *failure = LoadFailure::Unsupported("64-bit bitmap: not supported");
    }
    return false;
  }
  switch (bmp.compression) {
    case kRgb:
      return true;
    case kRle8:
    case kRle4:
      // Run-length rows can only be stored bottom-up.
      return bpp == (bmp.compression == kRle8 ? 8 : 4) && !bmp.top_down;
    case kBitFields:
    case kAlphaBitFields:
      return bpp == 16 || bpp == 32;
    default:
      return false;
  }
}

// The channels of 16- and 32-bit pixels: the bit-field masks, or the
// formats' own. Masks that follow a 40-byte header move `palette_at` on.
bool ReadMasks(std::span<const uint8_t> bytes, size_t at, uint32_t header_size,
               Bitmap* bmp, size_t* palette_at) {
  const int bpp = bmp->bpp;
  if (bmp->compression == kBitFields || bmp->compression == kAlphaBitFields) {
    // A 40-byte header is followed by its masks; longer headers hold them.
    const size_t masks_at = at + 40;
    bool with_alpha = header_size >= 56;
    if (header_size == 40) {
      with_alpha = bmp->compression == kAlphaBitFields;
      *palette_at += with_alpha ? 16 : 12;
      if (bytes.size() < *palette_at) return false;
    }
    const uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t masks[4] = {
        LittleU32(bytes, masks_at), LittleU32(bytes, masks_at + 4),
        LittleU32(bytes, masks_at + 8),
        with_alpha ? LittleU32(bytes, masks_at + 12) : 0};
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
  return true;
}

// The palette at `palette_at` and where the pixels start: at `file_offset`,
// or after the palette for icon bitmaps and files that give no offset.
bool ReadPalette(std::span<const uint8_t> bytes, const InfoHeader& info,
                 size_t palette_at, bool icon, size_t file_offset,
                 Bitmap* bmp) {
  const int bpp = bmp->bpp;
  // The entries the header announces (all 2^bpp when it says 0), of which
  // at most 2^bpp are used and only those present are read.
  uint64_t declared = info.colours_used;
  if (bpp <= 8 && declared == 0) declared = uint64_t{1} << bpp;
  if (info.entry_size == 3) declared = bpp <= 8 ? uint64_t{1} << bpp : 0;
  const uint64_t palette_end = palette_at + declared * info.entry_size;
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
    const size_t usable =
        std::min<uint64_t>({declared, uint64_t{1} << bpp,
                            (pixels_at - palette_at) / info.entry_size});
    for (size_t i = 0; i < usable; ++i) {
      const uint8_t* e = bytes.data() + palette_at + i * info.entry_size;
      bmp->palette[i] = e[0] | (uint32_t{e[1]} << 8) | (uint32_t{e[2]} << 16);
    }
  }
  for (uint32_t& entry : bmp->palette) entry |= 0xFF000000u;
  bmp->pixel_offset = pixels_at;
  return true;
}

// Parses the info header at `at`, the masks and the palette. `file_offset`
// is the file header's pixel offset (0 for icon bitmaps, whose pixels follow
// the palette). A refusal that names nothing else is a bad header.
bool ParseBitmap(std::span<const uint8_t> bytes, size_t at, bool icon,
                 size_t file_offset, Bitmap* bmp, LoadFailure* failure) {
  *failure = LoadFailure::kBadHeader;
  InfoHeader info;
  if (!ReadInfoHeader(bytes, at, &info, bmp, failure) ||
      !ReadSize(info, icon, bmp, failure) || !CheckPixelKind(*bmp, failure)) {
    return false;
  }
  size_t palette_at = at + info.size;
  if (!ReadMasks(bytes, at, info.size, bmp, &palette_at) ||
      !ReadPalette(bytes, info, palette_at, icon, file_offset, bmp)) {
    return false;
  }
  *failure = LoadFailure::kNone;
  return true;
}

// Writes decoded pixels into the target: 3 bytes per pixel, or 4 with the
// pixels' own alpha (255 where they have none) for icon bitmaps.
class PixelWriter {
 public:
  PixelWriter(const Bitmap& bmp, uint8_t* pixels, size_t stride,
              int bytes_per_pixel, int flags)
      : bmp_(bmp),
        pixels_(pixels),
        stride_(stride),
        bytes_per_pixel_(bytes_per_pixel),
        flags_(flags) {}

  // Target row of a row of the file: files store their rows bottom-up
  // unless the header's height is negative.
  uint8_t* StoredRow(int file_row) const {
    const int y = bmp_.top_down ? file_row : bmp_.height - 1 - file_row;
    return TargetRow(pixels_, stride_, bmp_.height, y, flags_);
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

  bool Uncompressed(std::span<const uint8_t> data) const {
    const size_t row_bytes = RowBytes(bmp_.width, bmp_.bpp);
    const size_t pixel_bits =
        static_cast<size_t>(bmp_.width) * static_cast<size_t>(bmp_.bpp);
    for (int r = 0; r < bmp_.height; ++r) {
      const size_t start = static_cast<size_t>(r) * row_bytes;
      if (start >= data.size()) return false;  // the file ends early
      const size_t present = std::min(row_bytes, data.size() - start);
      const int count = static_cast<int>(std::min<uint64_t>(
          bmp_.width, present * 8 / static_cast<size_t>(bmp_.bpp)));
      Row(data.data() + start, count, StoredRow(r));
      if (present * 8 < pixel_bits) return false;
    }
    return true;
  }

  // RLE8 and RLE4: runs, end of line, end of bitmap, deltas and absolute
  // runs. Pixels outside the picture are dropped, skipped pixels stay 0.
  // True when the data reaches its end-of-bitmap code or the last row.
  bool RunLength(std::span<const uint8_t> d) const {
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
    while (y < bmp_.height) {
      if (i + 1 >= d.size()) return false;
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
        return true;
      } else if (value == 2) {
        if (i + 1 >= d.size()) return false;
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
        if (present < bytes) return false;
        i += (bytes + 1) / 2 * 2;  // absolute runs are padded to 16 bits
      }
    }
    return true;
  }

 private:
  const Bitmap& bmp_;
  uint8_t* pixels_;
  size_t stride_;
  int bytes_per_pixel_;
  int flags_;
};

struct BmpData : DecoderData {
  Bitmap bmp;
};

bool ProbeBmp(DecodeState& state) {
  const std::span<const uint8_t> file = state.bytes;
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return false;
  if (file.size() < kFileHeaderSize) {
    state.failure = LoadFailure::kBadHeader;
    return false;
  }
  auto data = std::make_unique<BmpData>();
  const size_t offset = LittleU32(file, 10);
  if (!ParseBitmap(file, kFileHeaderSize, /*icon=*/false, offset, &data->bmp,
                   &state.failure)) {
    return false;
  }
  const Bitmap& bmp = data->bmp;
  state.width = bmp.width;
  state.height = bmp.height;
  // Alpha only where the header's masks give it a channel (a V4 or V5
  // header, or the alpha bit-field compression): the fourth byte of other
  // 32-bit files is mostly left 0 and means nothing.
  const bool masked =
      bmp.compression == kBitFields || bmp.compression == kAlphaBitFields;
  state.depth = masked && bmp.alpha.bits > 0 ? 32 : 24;
  state.source_depth = bmp.bpp;
  state.data = std::move(data);
  return true;
}

bool DecodeBmp(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  const auto* data = static_cast<const BmpData*>(state.data.get());
  if (data == nullptr) return false;
  return DecodeBitmapPixels(state.bytes, data->bmp, pixels, stride,
                            state.depth / 8, flags);
}

void FinishBmp(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kBmpOperations{ProbeBmp, DecodeBmp, FinishBmp};

}  // namespace

bool ParseIconBitmap(std::span<const uint8_t> entry, Bitmap* bmp,
                     LoadFailure* failure) {
  if (!ParseBitmap(entry, 0, /*icon=*/true, 0, bmp, failure)) return false;
  bmp->mask_offset =
      bmp->compression == kRle8 || bmp->compression == kRle4
          ? bmp->pixel_offset + bmp->pixel_bytes_declared
          : bmp->pixel_offset + RowBytes(bmp->width, bmp->bpp) *
                                    static_cast<size_t>(bmp->height);
  return true;
}

bool DecodeBitmapPixels(std::span<const uint8_t> bytes, const Bitmap& bmp,
                        uint8_t* pixels, size_t stride, int bytes_per_pixel,
                        int flags) {
  const PixelWriter writer(bmp, pixels, stride, bytes_per_pixel, flags);
  const std::span<const uint8_t> data = bytes.subspan(bmp.pixel_offset);
  return bmp.compression == kRle8 || bmp.compression == kRle4
             ? writer.RunLength(data)
             : writer.Uncompressed(data);
}

const ImageDecoder kBmpReaderRow{.name = "BMP",
                                 .description = "Windows and OS/2 bitmap",
                                 .suffixes = "bmp",
                                 .mime_types = "image/bmp",
                                 .OpenFrames = nullptr,
                                 .operations = &kBmpOperations};

}  // namespace pixtrate

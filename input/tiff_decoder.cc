// SPDX-License-Identifier: MIT
// TIFF files through libtiff 4.5, opened over the bytes in memory as over a
// memory-mapped file. Every file becomes a 32-bit picture by libtiff's RGBA
// reader. libtiff is opened with the first TIFF file.
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "input/picture_limits.h"
#include "input/reader_table.h"
#include "input/shared_library.h"

namespace pixtrate {
namespace {

#define PIXTRATE_LIBTIFF_FUNCTIONS(F)     \
  F(TIFFOpenOptionsAlloc)                 \
  F(TIFFOpenOptionsFree)                  \
  F(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
  F(TIFFOpenOptionsSetErrorHandlerExtR)   \
  F(TIFFOpenOptionsSetWarningHandlerExtR) \
  F(TIFFClientOpenExt)                    \
  F(TIFFClose)                            \
  F(TIFFGetField)                         \
  F(TIFFGetFieldDefaulted)                \
  F(TIFFReadRGBAImageOriented)

struct Libtiff {
  PIXTRATE_LIBTIFF_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

const Libtiff* LoadLibtiff() {
  static const Libtiff* const functions = LoadFunctions<Libtiff>(
      PIXTRATE_LIBTIFF, [](const SharedLibrary& library, Libtiff& table) {
        return PIXTRATE_LIBTIFF_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

// No single libtiff buffer (a strip, a tile, a table) may be larger than
// this, so a small file cannot make libtiff ask for gigabytes.
#ifdef PIXTRATE_FUZZ
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{64} << 20;
#else
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{1} << 30;
#endif

struct MemoryFile {
  const uint8_t* bytes = nullptr;
  toff_t size = 0;
  toff_t offset = 0;
};

struct TiffData : DecoderData {
  const Libtiff* libtiff = nullptr;
  MemoryFile file;
  TIFF* tiff = nullptr;

  ~TiffData() override {
    if (tiff != nullptr) libtiff->TIFFClose(tiff);
  }
};

tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (count < 0) return -1;
  const toff_t left = file->offset < file->size ? file->size - file->offset : 0;
  const toff_t n = static_cast<toff_t>(count) < left ? count : left;
  std::memcpy(out, file->bytes + file->offset, n);
  file->offset += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteMemory(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(file->offset);
  if (whence == SEEK_END) base = static_cast<int64_t>(file->size);
  // A relative seek backwards arrives as a wrapped unsigned offset.
  const int64_t target =
      static_cast<int64_t>(static_cast<uint64_t>(base) + offset);
  if (target < 0) return static_cast<toff_t>(-1);
  file->offset = static_cast<toff_t>(target);
  return file->offset;
}

int CloseMemory(thandle_t) { return 0; }

toff_t SizeOfMemory(thandle_t handle) {
  return static_cast<MemoryFile*>(handle)->size;
}

// The bytes are already in memory, so they serve as the file's mapping:
// libtiff then reads strips and tiles straight from them. This is also
// libtiff's usual road for a file on disk. Its other road, reading through
// ReadMemory into buffers of its own, refuses valid tiled files with tiles
// smaller than their byte counts ("Invalid tile byte count").
int MapMemory(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<uint8_t*>(file->bytes);
  *size = file->size;
  return 1;
}

void UnmapMemory(thandle_t, void*, toff_t) {}

// libtiff's messages are not ours to print: a failed load gives one line of
// our own, a partial one none. Returning 1 keeps a message from libtiff's
// global handlers, which would print it.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool HasTiffSignature(std::span<const uint8_t> bytes) {
  if (bytes.size() < 8) return false;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I';
  const bool big = bytes[0] == 'M' && bytes[1] == 'M';
  if (!little && !big) return false;
  const int version =
      little ? bytes[2] | bytes[3] << 8 : bytes[3] | bytes[2] << 8;
  return version == 42 || version == 43;  // classic TIFF, BigTIFF
}

bool ProbeTiff(DecodeState& state) {
  if (!HasTiffSignature(state.bytes)) return false;
  const Libtiff* libtiff = LoadLibtiff();
  if (libtiff == nullptr) {
    state.failure = LoadFailure::Unsupported(
        "TIFF: its library " PIXTRATE_LIBTIFF " cannot be loaded");
    return false;
  }
  auto data = std::make_unique<TiffData>();
  data->libtiff = libtiff;
  data->file = {state.bytes.data(), state.bytes.size(), 0};
  TIFFOpenOptions* options = libtiff->TIFFOpenOptionsAlloc();
  if (options == nullptr) {
    state.failure = LoadFailure::kNoMemory;
    return false;
  }
  libtiff->TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
  libtiff->TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
  libtiff->TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
  // "r" without "m": libtiff maps the file through MapMemory.
  data->tiff = libtiff->TIFFClientOpenExt(
      state.path.empty() ? "memory" : state.path.c_str(), "r", &data->file,
      ReadMemory, WriteMemory, SeekMemory, CloseMemory, SizeOfMemory, MapMemory,
      UnmapMemory, options);
  libtiff->TIFFOpenOptionsFree(options);
  if (data->tiff == nullptr) {
    state.failure = LoadFailure::kBadHeader;
    return false;
  }
  uint32_t width = 0, height = 0;
  uint16_t compression = COMPRESSION_NONE, bits_per_sample = 1,
           samples_per_pixel = 1;
  libtiff->TIFFGetField(data->tiff, TIFFTAG_IMAGEWIDTH, &width);
  libtiff->TIFFGetField(data->tiff, TIFFTAG_IMAGELENGTH, &height);
  libtiff->TIFFGetFieldDefaulted(data->tiff, TIFFTAG_COMPRESSION, &compression);
  libtiff->TIFFGetFieldDefaulted(data->tiff, TIFFTAG_BITSPERSAMPLE,
                                 &bits_per_sample);
  libtiff->TIFFGetFieldDefaulted(data->tiff, TIFFTAG_SAMPLESPERPIXEL,
                                 &samples_per_pixel);
  // Old-style JPEG (6) and the older, unregistered code for Deflate (32946)
  // are left out on purpose. libtiff names the codes the other way round:
  // its COMPRESSION_ADOBE_DEFLATE is the standard code 8 that current
  // writers use, its COMPRESSION_DEFLATE the old 32946.
  if (compression == COMPRESSION_OJPEG || compression == COMPRESSION_DEFLATE) {
    state.failure = LoadFailure::Unsupported(
        compression == COMPRESSION_OJPEG
            ? "TIFF with old-style JPEG compression: not supported"
            : "TIFF with the obsolete Deflate code 32946: not supported");
    return false;
  }
  if (!AcceptPictureSize(state, width, height)) return false;
  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  state.depth = 32;
  // Both are 16-bit fields: the product fits an int only when widened first.
  state.source_depth = static_cast<int>(std::min<int64_t>(
      int64_t{samples_per_pixel} * bits_per_sample, INT32_MAX));
  state.data = std::move(data);
  return true;
}

// libtiff packs each pixel as the word A << 24 | B << 16 | G << 8 | R, which
// little-endian memory holds as red, green, blue, alpha; the target wants
// blue, green, red, alpha, so red and blue trade places.
void WordsToBgra(uint8_t* row, int count) {
  static_assert(std::endian::native == std::endian::little);
  for (int i = 0; i < count; ++i, row += 4) {
    uint32_t w;
    std::memcpy(&w, row, 4);
    w = (w & 0xFF00FF00u) | (w & 0xFFu) << 16 | (w >> 16 & 0xFFu);
    std::memcpy(row, &w, 4);
  }
}

bool DecodeTiff(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  auto* data = static_cast<TiffData*>(state.data.get());
  if (data == nullptr) return false;
  const Libtiff* libtiff = data->libtiff;
  const int width = state.width;
  const int height = state.height;
  // A 32-bit target row is exactly one row of libtiff's raster, so libtiff
  // writes into the target itself, in the target's row order, and each word
  // is then put in byte order where it lies.
  if (stride != 4 * static_cast<size_t>(width)) return false;
  auto* raster = reinterpret_cast<uint32_t*>(pixels);
  const int orientation =
      (flags & RowsBottomUp) ? ORIENTATION_BOTLEFT : ORIENTATION_TOPLEFT;
  if (!libtiff->TIFFReadRGBAImageOriented(data->tiff, width, height, raster,
                                          orientation, 0)) {
    // Whatever libtiff wrote before it failed is not kept.
    std::memset(pixels, 0, stride * static_cast<size_t>(height));
    state.failure = LoadFailure::Unsupported(
        "TIFF that libtiff cannot read as RGBA: not supported");
    return false;
  }
  for (int y = 0; y < height; ++y) {
    WordsToBgra(pixels + static_cast<size_t>(y) * stride, width);
  }
  return true;
}

void FinishTiff(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kTiffOperations{ProbeTiff, DecodeTiff, FinishTiff};

}  // namespace

const ImageDecoder kTiffReaderRow{
    .name = "TIFF",
    .description = "Tagged Image File Format, its first picture",
    .suffixes = "tiff tif",
    .mime_types = "image/tiff",
    .OpenFrames = nullptr,
    .operations = &kTiffOperations};

}  // namespace pixtrate

// PNG files through libpng 1.6, read from the bytes in memory. Every colour
// type becomes 24-bit BGR or 32-bit BGRA by libpng's own transformations.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "input/decoder_registry.h"
#include "input/picture_limits.h"

namespace pixtrate {
namespace {

constexpr size_t kSignatureSize = 8;
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{16} << 20;

// Chunk names, each with its terminating zero, as libpng wants them listed.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

struct PngData : DecoderData {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t offset = 0;
  int passes = 1;

  ~PngData() override {
    if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
  }
};

// Reading past the end is a libpng error: it ends the probe, or the decode
// with the rows read so far.
void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* data = static_cast<PngData*>(png_get_io_ptr(png));
  if (count > data->size - data->offset) png_error(png, "Read past the end");
  std::memcpy(out, data->bytes + data->offset, count);
  data->offset += count;
}

#ifdef PIXTRATE_FUZZ
[[noreturn]] void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}
#endif

// The functions that call setjmp hold no object with a destructor: a libpng
// error longjmps over their frames.
bool ReadHeader(DecodeState& state, PngData* data) {
  png_structp png = data->png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_infop info = data->info = png_create_info_struct(png);
  if (info == nullptr) return false;
  // The side and pixel limits are ours; libpng's default limits are lower.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  // Chunks that cannot change the pixels are skipped unread, and no chunk
  // may make libpng allocate more than this: a 60-byte file can announce a
  // text chunk of 2 GB.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                              sizeof(kIgnoredChunks) / 5);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_read_fn(png, data, ReadFromMemory);
  png_set_sig_bytes(png, kSignatureSize);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, nullptr,
               nullptr, nullptr);
  if (!AcceptPictureSize(state, width, height)) return false;

  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      state.source_depth = bit_depth;
      // Expanding small samples also turns a transparency chunk into alpha.
      if (bit_depth < 8) png_set_expand(png);
      if (color_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
      } else {
        png_set_gray_to_rgb(png);
      }
      break;
    case PNG_COLOR_TYPE_RGB:
      state.source_depth = 24;
      break;
    default:
      state.source_depth = 32;
      break;
  }
  if (bit_depth == 16) png_set_strip_16(png);
  png_set_bgr(png);
  data->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  state.depth = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB ? 24 : 32;
  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  return true;
}

bool ReadRows(PngData* data, int height, uint8_t* pixels, size_t stride,
              int flags) {
  png_structp png = data->png;
  if (setjmp(png_jmpbuf(png))) return false;
  // Each pass of an interlaced file adds its pixels to the rows already
  // written, so the picture is complete after the last pass.
  for (int pass = 0; pass < data->passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      png_bytep row = TargetRow(pixels, stride, height, y, flags);
      png_read_rows(png, &row, nullptr, 1);
    }
  }
  return true;
}

bool ProbePng(DecodeState& state) {
  if (state.bytes.size() < kSignatureSize ||
      png_sig_cmp(state.bytes.data(), 0, kSignatureSize) != 0) {
    return false;
  }
  auto data = std::make_unique<PngData>();
  data->bytes = state.bytes.data();
  data->size = state.bytes.size();
  data->offset = kSignatureSize;
#ifdef PIXTRATE_FUZZ
  data->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError,
                                     QuietWarning);
#else
  data->png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
#endif
  if (data->png == nullptr) {
    state.failure = LoadFailure::kNoMemory;
    return false;
  }
  if (!ReadHeader(state, data.get())) {
    if (state.failure == LoadFailure::kNone) {
      state.failure = LoadFailure::kBadHeader;
    }
    state.source_depth = 0;
    return false;
  }
  state.data = std::move(data);
  return true;
}

bool DecodePng(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  auto* data = static_cast<PngData*>(state.data.get());
  if (data == nullptr) return false;
  if (!ReadRows(data, state.height, pixels, stride, flags)) {
    state.failure = LoadFailure::kUnreadable;
    return false;
  }
  return true;
}

void FinishPng(DecodeState& state) { state.data.reset(); }

}  // namespace

const ImageDecoder& PngDecoder() {
  static constexpr ImageDecoder kDecoder{"PNG", ProbePng, DecodePng, FinishPng};
  return kDecoder;
}

void EnablePngDecoder() {
  static const bool registered = RegisterDecoder(PngDecoder());
  (void)registered;
}

}  // namespace pixtrate

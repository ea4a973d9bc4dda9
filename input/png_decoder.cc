// SPDX-License-Identifier: MIT
// PNG files through libpng 1.6's progressive reader, fed the bytes in
// memory. Every colour type becomes 24-bit BGR or 32-bit BGRA by libpng's own
// transformations. libpng is opened with the first PNG file.
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "input/picture_limits.h"
#include "input/png_library.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

// libpng's functions once the probe has loaded them: libpng calls back into
// this file only after that.
const Libpng& Png() { return *LoadLibpng(); }

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kSignatureSize = sizeof kSignature;
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{16} << 20;

// Chunk names, each with its terminating zero, as libpng wants them listed.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

struct PngData : DecoderData {
  png_structp png = nullptr;
  png_infop info = nullptr;
  DecodeState* state = nullptr;  // for the header callback
  // libpng is handed the bytes from here on: the header callback stops it
  // after the header, and the decode step goes on where it stopped.
  size_t offset = 0;
  bool header_read = false;
  bool ended = false;         // libpng saw the end of the image data
  uint8_t* pixels = nullptr;  // the target, during the decode step
  size_t stride = 0;
  int flags = 0;
  bool interlaced = false;
  // How far the rows came, for the message on a file cut short: the rows
  // written of a plain file, the pass last seen of an interlaced one.
  int rows_done = 0;
  int pass = 0;

  ~PngData() override {
    if (png != nullptr) Png().png_destroy_read_struct(&png, &info, nullptr);
  }
};

// libpng's messages are not ours to print: a failed load gives one line of
// our own, a partial one none.
[[noreturn]] void QuietError(png_structp png, png_const_charp) {
  Png().png_longjmp(png, 1);
  std::abort();  // png_longjmp never returns; its pointer's type cannot say so
}
void QuietWarning(png_structp, png_const_charp) {}

// Called once the header chunks are read: asks for the transformations,
// fills the state, and stops libpng until the decode step has a target.
void HeaderRead(png_structp png, png_infop info) {
  auto* data = static_cast<PngData*>(Png().png_get_progressive_ptr(png));
  DecodeState& state = *data->state;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  Png().png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type,
                     nullptr, nullptr, nullptr);
  if (!AcceptPictureSize(state, width, height)) Png().png_error(png, "size");

  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      state.source_depth = bit_depth;
      // Expanding small samples also turns a transparency chunk into alpha.
      if (bit_depth < 8) Png().png_set_expand(png);
      if (color_type == PNG_COLOR_TYPE_PALETTE) {
        Png().png_set_palette_to_rgb(png);
      } else {
        Png().png_set_gray_to_rgb(png);
      }
      break;
    case PNG_COLOR_TYPE_RGB:
      state.source_depth = 24;
      break;
    default:
      state.source_depth = 32;
      break;
  }
  if (bit_depth == 16) Png().png_set_strip_16(png);
  Png().png_set_bgr(png);
  // Each pass of an interlaced file adds its pixels to the rows already
  // written, so the picture is complete after the last pass.
  data->interlaced = Png().png_set_interlace_handling(png) > 1;
  Png().png_read_update_info(png, info);
  state.depth =
      Png().png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB ? 24 : 32;
  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  data->header_read = true;
  // The buffer libpng was given runs to the end of the file.
  data->offset = state.bytes.size() - Png().png_process_data_pause(png, 0);
}

// Adam7: where each pass's pixels lie.
constexpr int kPassFirstRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr int kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

// Every row whose data has arrived, of every pass, goes into the target; a
// file cut short thus keeps all its complete rows. An interlaced pass writes
// only its own pixels, so pixels of passes never read stay 0: libpng's own
// combining would fill them with a blocky copy of earlier passes, and calls
// here for the rows of those blocks too.
void RowRead(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  auto* data = static_cast<PngData*>(Png().png_get_progressive_ptr(png));
  if (data->pixels == nullptr || row == nullptr) return;
  const DecodeState& state = *data->state;
  uint8_t* target = TargetRow(data->pixels, data->stride, state.height,
                              static_cast<int>(y), data->flags);
  const size_t bytes_per_pixel = static_cast<size_t>(state.depth / 8);
  if (!data->interlaced) {
    std::memcpy(target, row, bytes_per_pixel * state.width);
    data->rows_done = static_cast<int>(y) + 1;
    return;
  }
  data->pass = pass;
  if (pass < 0 || pass > 6 ||
      (static_cast<int>(y) - kPassFirstRow[pass]) % kPassRowStep[pass] != 0) {
    return;
  }
  // Rows of early passes arrive spread to the full width, each pixel at its
  // own place.
  for (int x = kPassFirstColumn[pass]; x < state.width;
       x += kPassColumnStep[pass]) {
    std::memcpy(target + bytes_per_pixel * x, row + bytes_per_pixel * x,
                bytes_per_pixel);
  }
}

void ImageEnded(png_structp png, png_infop) {
  static_cast<PngData*>(Png().png_get_progressive_ptr(png))->ended = true;
}

// Hands libpng the bytes from `offset` on. libpng reads them as far as they
// go and returns; a file that ends early simply ends the rows. The function
// holds no object with a destructor: a libpng error longjmps over its frame.
bool Process(PngData* data) {
  png_structp png = data->png;
  if (setjmp(Png().JumpBuffer(png))) return false;
  const std::span<const uint8_t> bytes = data->state->bytes;
  Png().png_process_data(png, data->info,
                         const_cast<png_bytep>(bytes.data() + data->offset),
                         bytes.size() - data->offset);
  return true;
}

bool Setup(PngData* data) {
  png_structp png = data->png;
  if (setjmp(Png().JumpBuffer(png))) return false;
  data->info = Png().png_create_info_struct(png);
  if (data->info == nullptr) return false;
  // The side and pixel limits are ours; libpng's default limits are lower.
  Png().png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  // Chunks that cannot change the pixels are skipped unread, and no chunk
  // may make libpng allocate more than this: a 60-byte file can announce a
  // text chunk of 2 GB.
  Png().png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                    sizeof(kIgnoredChunks) / 5);
  Png().png_set_chunk_malloc_max(png, kMaxChunkBytes);
  Png().png_set_progressive_read_fn(png, data, HeaderRead, RowRead, ImageEnded);
  return true;
}

bool ProbePng(DecodeState& state) {
  if (state.bytes.size() < kSignatureSize ||
      std::memcmp(state.bytes.data(), kSignature, kSignatureSize) != 0) {
    return false;
  }
  if (LoadLibpng() == nullptr) {
    state.failure = LoadFailure::Unsupported("PNG: its library " PIXTRATE_LIBPNG
                                             " cannot be loaded");
    return false;
  }
  auto data = std::make_unique<PngData>();
  data->state = &state;
  data->png = Png().png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                           QuietError, QuietWarning);
  if (data->png == nullptr) {
    state.failure = LoadFailure::kNoMemory;
    return false;
  }
  if (!Setup(data.get()) || !Process(data.get()) || !data->header_read) {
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
  data->state = &state;
  data->pixels = pixels;
  data->stride = stride;
  data->flags = flags;
  const bool processed = Process(data);
  data->pixels = nullptr;
  if (!processed || !data->ended) {
    state.failure = LoadFailure::kUnreadable;
    // libpng stops with an error on broken data, and simply returns when
    // the bytes run out.
    const std::string missing =
        data->interlaced
            ? "interlace passes " + std::to_string(data->pass + 1) +
                  " to 7 are incomplete"
        : data->rows_done < state.height
            ? MissingRows(data->rows_done, state.height)
            : std::string("every row is there, the chunks after them are not");
    state.shortfall = processed ? CutShort(missing) : Damaged(missing);
    return false;
  }
  return true;
}

void FinishPng(DecodeState& state) { state.data.reset(); }

constexpr ReaderOperations kPngOperations{ProbePng, DecodePng, FinishPng};

}  // namespace

const ImageDecoder kPngReaderRow{.name = "PNG",
                                 .description = "Portable Network Graphics",
                                 .suffixes = "png",
                                 .mime_types = "image/png",
                                 .OpenFrames = nullptr,
                                 .operations = &kPngOperations};

}  // namespace pixtrate

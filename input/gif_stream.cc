// SPDX-License-Identifier: MIT
#include "input/gif_stream.h"

#include <algorithm>
#include <cstring>

#include "input/picture_limits.h"
#include "input/shared_library.h"

namespace pixtrate {
namespace {

#define PIXTRATE_LIBGIF_FUNCTIONS(F) \
  F(DGifOpen)                        \
  F(DGifCloseFile)                   \
  F(DGifGetRecordType)               \
  F(DGifGetExtension)                \
  F(DGifGetExtensionNext)            \
  F(DGifExtensionToGCB)              \
  F(DGifGetImageDesc)                \
  F(GifFreeSavedImages)              \
  F(DGifGetLine)                     \
  F(DGifGetCode)                     \
  F(DGifGetCodeNext)

struct Libgif {
  PIXTRATE_LIBGIF_FUNCTIONS(PIXTRATE_FUNCTION_ENTRY)
};

const Libgif* LoadLibgif() {
  static const Libgif* const functions = LoadFunctions<Libgif>(
      PIXTRATE_LIBGIF, [](const SharedLibrary& library, Libgif& table) {
        return PIXTRATE_LIBGIF_FUNCTIONS(PIXTRATE_FIND_FUNCTION) true;
      });
  return functions;
}

// giflib's functions once Open has loaded them.
const Libgif& Gif() { return *LoadLibgif(); }

// Interlaced frames store every 8th row from row 0, then every 8th from
// row 4, every 4th from row 2 and every 2nd from row 1.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// Picture row of the n-th stored row of an interlaced frame.
int InterlacedRow(int n, int height) {
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = height > kPassStart[pass]
                         ? (height - kPassStart[pass] + kPassStep[pass] - 1) /
                               kPassStep[pass]
                         : 0;
    if (n < rows) return kPassStart[pass] + n * kPassStep[pass];
    n -= rows;
  }
  return -1;
}

}  // namespace

uint8_t* GifCanvas::Row(int y) const {
  return TargetRow(pixels, stride, height, y, flags);
}

GifStream::~GifStream() {
  if (gif_ != nullptr) Gif().DGifCloseFile(gif_, nullptr);
}

bool GifStream::HasSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

int GifStream::Read(GifFileType* gif, GifByteType* out, int count) {
  auto* stream = static_cast<GifStream*>(gif->UserData);
  const size_t left = stream->bytes_.size() - stream->offset_;
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), left);
  std::memcpy(out, stream->bytes_.data() + stream->offset_, n);
  stream->offset_ += n;
  return static_cast<int>(n);
}

bool GifStream::Open(std::span<const uint8_t> bytes, LoadFailure* failure) {
  if (LoadLibgif() == nullptr) {
    *failure = LoadFailure::Unsupported("GIF: its library " PIXTRATE_LIBGIF
                                        " cannot be loaded");
    return false;
  }
  bytes_ = bytes;
  offset_ = 0;
  int error = 0;
  gif_ = Gif().DGifOpen(this, Read, &error);
  if (gif_ == nullptr) {
    *failure = error == D_GIF_ERR_NOT_ENOUGH_MEM ? LoadFailure::kNoMemory
                                                 : LoadFailure::kBadHeader;
    return false;
  }
  *failure = CheckPictureSize(static_cast<uint64_t>(gif_->SWidth),
                              static_cast<uint64_t>(gif_->SHeight));
  if (*failure != LoadFailure::kNone) return false;
  width_ = gif_->SWidth;
  height_ = gif_->SHeight;
  if (gif_->SColorMap != nullptr) global_bits_ = gif_->SColorMap->BitsPerPixel;
  return true;
}

bool GifStream::NextFrame(GifFrame* frame, LoadFailure* failure) {
  *failure = LoadFailure::kBadHeader;
  // A graphic control extension belongs to the frame that follows it.
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0,
                               NO_TRANSPARENT_COLOR};
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (Gif().DGifGetRecordType(gif_, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) {
      *failure = LoadFailure::kNone;
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (Gif().DGifGetExtension(gif_, &code, &block) == GIF_ERROR)
        return false;
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
          Gif().DGifExtensionToGCB(block[0], block + 1, &control) ==
              GIF_ERROR) {
        return false;
      }
      while (block != nullptr) {
        if (Gif().DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (Gif().DGifGetImageDesc(gif_) == GIF_ERROR) return false;
    // giflib keeps a record of every frame read, which only slurping needs.
    // Its count is not reset by the freeing, and the next frame's record
    // goes at that index, so it is reset here.
    Gif().GifFreeSavedImages(gif_);
    gif_->ImageCount = 0;
    const GifImageDesc& desc = gif_->Image;
    frame->left = desc.Left;
    frame->top = desc.Top;
    frame->width = desc.Width;
    frame->height = desc.Height;
    frame->interlaced = desc.Interlace;
    frame->transparent = control.TransparentColor;
    frame->disposal = control.DisposalMode;
    frame->delay_ms = 10 * control.DelayTime;
    // A frame is decoded row by row whatever part of it is seen, so its
    // own size is held to the limits too.
    *failure = CheckPictureSize(static_cast<uint64_t>(desc.Width),
                                static_cast<uint64_t>(desc.Height));
    return *failure == LoadFailure::kNone;
  }
}

int GifStream::frame_bits() const {
  if (gif_->Image.ColorMap != nullptr)
    return gif_->Image.ColorMap->BitsPerPixel;
  return global_bits_;
}

bool GifStream::DrawFrame(const GifFrame& frame, const GifCanvas& canvas,
                          int* lines) {
  int ignored = 0;
  if (lines == nullptr) lines = &ignored;
  *lines = 0;
  const ColorMapObject* map =
      gif_->Image.ColorMap != nullptr ? gif_->Image.ColorMap : gif_->SColorMap;
  // Every index gets a colour: those past the table (or of a file without
  // one) are opaque black.
  uint8_t colours[256][4] = {};
  for (int i = 0; i < 256; ++i) {
    if (map != nullptr && i < map->ColorCount) {
      colours[i][0] = map->Colors[i].Blue;
      colours[i][1] = map->Colors[i].Green;
      colours[i][2] = map->Colors[i].Red;
    }
    colours[i][3] = 0xFF;
  }
  row_.resize(static_cast<size_t>(frame.width));
  // The part of each row that lies on the screen.
  const int first = std::clamp(-frame.left, 0, frame.width);
  const int last = std::clamp(canvas.width - frame.left, first, frame.width);
  const int bpp = canvas.bytes_per_pixel;
  for (int n = 0; n < frame.height; ++n) {
    if (Gif().DGifGetLine(gif_, row_.data(), frame.width) == GIF_ERROR)
      return false;
    *lines = n + 1;
    const int y =
        frame.top + (frame.interlaced ? InterlacedRow(n, frame.height) : n);
    if (y < 0 || y >= canvas.height) continue;
    uint8_t* out =
        canvas.Row(y) + static_cast<size_t>(frame.left + first) * bpp;
    for (int x = first; x < last; ++x, out += bpp) {
      const int index = row_[static_cast<size_t>(x)];
      if (index == frame.transparent) continue;
      std::memcpy(out, colours[index], static_cast<size_t>(bpp));
    }
  }
  return true;
}

bool GifStream::SkipFrame() {
  int code_size = 0;
  GifByteType* block = nullptr;
  if (Gif().DGifGetCode(gif_, &code_size, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (Gif().DGifGetCodeNext(gif_, &block) == GIF_ERROR) return false;
  }
  return true;
}

}  // namespace pixtrate

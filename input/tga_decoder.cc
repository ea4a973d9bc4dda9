// SPDX-License-Identifier: MIT
// TGA files: uncompressed (type 2) and run-length (type 10) true colour of
// 16, 24 and 32 bits per pixel, and uncompressed (type 3) and run-length
// (type 11) greyscale of 8 bits, or 16 with an alpha byte after the grey.
// TGA has no signature, so the probe decides by the image type and the
// reader comes last in the reader table.
#include <algorithm>
#include <cstring>

#include "input/byte_order.h"
#include "input/picture_limits.h"
#include "input/reader_table.h"

namespace pixtrate {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopToBottom = 0x20;  // descriptor bit 5
constexpr uint8_t kRightToLeft = 0x10;  // descriptor bit 4

bool Sized(std::span<const uint8_t> b) {
  return LittleU16(b, 12) != 0 && LittleU16(b, 14) != 0;
}

// Greyscale files are taken only with a header consistent throughout (no
// colour map, a size, 8 or 16 bits): with no signature, a looser test would
// take files of other kinds whose third byte is 3 or 11.
bool IsGreyTga(std::span<const uint8_t> b) {
  return (b[2] == 3 || b[2] == 11) && b[1] == 0 && Sized(b) &&
         (b[16] == 8 || b[16] == 16);
}

// Colour-mapped files (1, 9) are recognised so that the message can say
// what they are; the header has to be consistent throughout first.
LoadFailure UnreadTga(std::span<const uint8_t> b) {
  const int map_bits = b[7];
  if ((b[2] == 1 || b[2] == 9) && b[1] == 1 && Sized(b) &&
      LittleU16(b, 5) != 0 &&
      (map_bits == 15 || map_bits == 16 || map_bits == 24 || map_bits == 32) &&
      (b[16] == 8 || b[16] == 16)) {
    return LoadFailure::Unsupported("colour-mapped TGA: not supported");
  }
  return LoadFailure::kNone;
}

bool ProbeTga(DecodeState& state) {
  const std::span<const uint8_t> b = state.bytes;
  if (b.size() < kHeaderSize) return false;
  const bool grey = IsGreyTga(b);
  if (b[2] != 2 && b[2] != 10 && !grey) {
    state.failure = UnreadTga(b);
    return false;
  }
  state.width = static_cast<int>(LittleU16(b, 12));
  state.height = static_cast<int>(LittleU16(b, 14));
  state.source_depth = b[16];
  // 16-bit grey pixels carry an alpha byte.
  state.depth = b[16] == 32 || (grey && b[16] == 16) ? 32 : 24;
  return AcceptPictureSize(state, static_cast<uint64_t>(state.width),
                           static_cast<uint64_t>(state.height));
}

// Places stream pixels: stream row r is picture row r when the descriptor
// says top-to-bottom, else row height - 1 - r; right-to-left files mirror
// each row.
class PixelPlacer {
 public:
  PixelPlacer(std::span<const uint8_t> header, uint8_t* pixels, size_t stride,
              int flags)
      : width_(static_cast<int>(LittleU16(header, 12))),
        height_(static_cast<int>(LittleU16(header, 14))),
        value_bytes_(header[16] / 8),
        grey_(header[2] == 3 || header[2] == 11),
        out_bytes_(header[16] == 32 || (grey_ && header[16] == 16) ? 4 : 3),
        top_to_bottom_((header[17] & kTopToBottom) != 0),
        mirrored_((header[17] & kRightToLeft) != 0),
        pixels_(pixels),
        stride_(stride),
        flags_(flags) {}

  int width() const { return width_; }
  int height() const { return height_; }
  size_t value_bytes() const { return value_bytes_; }

  // Target pixel of stream row r, column c.
  uint8_t* Target(int r, int c) const {
    const int y = top_to_bottom_ ? r : height_ - 1 - r;
    const int x = mirrored_ ? width_ - 1 - c : c;
    return TargetRow(pixels_, stride_, height_, y, flags_) +
           static_cast<size_t>(x) * out_bytes_;
  }

  void Put(const uint8_t* value, uint8_t* dst) const {
    if (grey_) {
      dst[0] = dst[1] = dst[2] = value[0];
      if (value_bytes_ == 2) dst[3] = value[1];
    } else if (value_bytes_ == 2) {
      const uint32_t w = value[0] | (uint32_t{value[1]} << 8);
      dst[0] = static_cast<uint8_t>((w & 0x1F) << 3);
      dst[1] = static_cast<uint8_t>(((w >> 5) & 0x1F) << 3);
      dst[2] = static_cast<uint8_t>(((w >> 10) & 0x1F) << 3);
    } else {
      std::memcpy(dst, value, value_bytes_);
    }
  }

  // `count` values of stream row r from column c on.
  void Span(int r, int c, const uint8_t* src, int count) const {
    uint8_t* dst = Target(r, c);
    if (!mirrored_ && !grey_ && value_bytes_ != 2) {
      std::memcpy(dst, src, static_cast<size_t>(count) * value_bytes_);
      return;
    }
    const ptrdiff_t step = mirrored_ ? -out_bytes_ : out_bytes_;
    for (int c = 0; c < count; ++c, src += value_bytes_, dst += step) {
      Put(src, dst);
    }
  }

 private:
  int width_;
  int height_;
  size_t value_bytes_;
  bool grey_;
  int out_bytes_;
  bool top_to_bottom_;
  bool mirrored_;
  uint8_t* pixels_;
  size_t stride_;
  int flags_;
};

// Writes only whole pixel values that lie in the file; the rest stays black.
bool DecodeUncompressed(const PixelPlacer& placer,
                        std::span<const uint8_t> data) {
  const uint64_t total = static_cast<uint64_t>(placer.width()) *
                         static_cast<uint64_t>(placer.height());
  const uint64_t present = data.size() / placer.value_bytes();
  const uint64_t values = std::min(total, present);
  const size_t row_bytes =
      static_cast<size_t>(placer.width()) * placer.value_bytes();
  for (int r = 0; static_cast<uint64_t>(r) * placer.width() < values; ++r) {
    const uint64_t left = values - static_cast<uint64_t>(r) * placer.width();
    placer.Span(r, 0, data.data() + static_cast<size_t>(r) * row_bytes,
                static_cast<int>(std::min<uint64_t>(left, placer.width())));
  }
  return present >= total;
}

// Packets run on across row ends. Each value goes straight to its place, so
// a file that ends early shows its decoded pixels where a complete decode
// puts them.
bool DecodeRunLength(const PixelPlacer& placer, std::span<const uint8_t> data) {
  const size_t vb = placer.value_bytes();
  const int width = placer.width();
  const int height = placer.height();
  int r = 0, c = 0;
  size_t i = 0;
  while (r < height) {
    if (i >= data.size()) return false;
    const uint8_t h = data[i++];
    const bool run = h >= 128;
    int count = run ? h - 127 : h + 1;
    while (count > 0 && r < height) {
      if (data.size() - i < vb) return false;  // the value is not all there
      const uint8_t* value = data.data() + i;
      const int n = std::min(count, width - c);
      if (run) {
        for (int k = 0; k < n; ++k) placer.Put(value, placer.Target(r, c + k));
      } else {
        const int whole =
            static_cast<int>(std::min<size_t>(n, (data.size() - i) / vb));
        placer.Span(r, c, value, whole);
        i += static_cast<size_t>(whole) * vb;
        if (whole < n) return false;
      }
      count -= n;
      c += n;
      if (c == width) c = 0, ++r;
    }
    if (run) i += vb;
  }
  return true;
}

bool DecodeTga(DecodeState& state, uint8_t* pixels, size_t stride, int flags) {
  const std::span<const uint8_t> b = state.bytes;
  const int pixel_depth = b[16];
  // The probe took greyscale files of 8 and 16 bits only.
  if (!IsGreyTga(b) && pixel_depth != 16 && pixel_depth != 24 &&
      pixel_depth != 32) {
    return true;  // other depths are not decoded: the picture stays black
  }
  // The colour map of a true-colour file is skipped; entries of 15 bits take
  // two bytes like 16-bit ones.
  const uint64_t map_bytes = uint64_t{LittleU16(b, 5)} * ((b[7] + 7u) / 8u);
  const uint64_t start = kHeaderSize + b[0] + map_bytes;
  if (start > b.size()) return false;
  const PixelPlacer placer(b.first(kHeaderSize), pixels, stride, flags);
  const std::span<const uint8_t> data = b.subspan(static_cast<size_t>(start));
  return b[2] == 2 || b[2] == 3 ? DecodeUncompressed(placer, data)
                                : DecodeRunLength(placer, data);
}

void FinishTga(DecodeState&) {}  // the bytes belong to the loader

constexpr ReaderOperations kTgaOperations{ProbeTga, DecodeTga, FinishTga};

}  // namespace

const ImageDecoder kTgaReaderRow{.name = "TGA",
                                 .description = "Truevision TGA, true colour",
                                 .suffixes = "tga",
                                 .mime_types = "image/x-tga",
                                 .OpenFrames = nullptr,
                                 .operations = &kTgaOperations};

}  // namespace pixtrate

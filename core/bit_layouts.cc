// SPDX-License-Identifier: MIT
#include "core/bit_layouts.h"

#include <bit>
#include <cstring>

namespace pixtrate {
namespace {

// Eight flags (each 0 or 1) read as one little-endian word, flag i in bit
// 8i.
inline uint64_t LoadFlags(const uint8_t* flags) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, flags, 8);
    return word;
  } else {
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= uint64_t{flags[i]} << (8 * i);
    return word;
  }
}

// Flag i in bit i. The multiplier moves bit 8i to bit 56 + i; no two
// products meet in the top byte and none carries into it.
inline unsigned PackLsbFirst(const uint8_t* flags) {
  return static_cast<unsigned>((LoadFlags(flags) * 0x0102040810204080u) >> 56);
}

// Flag i in bit 7 - i: bit 8i moves to bit 63 - i.
inline unsigned PackMsbFirst(const uint8_t* flags) {
  return static_cast<unsigned>((LoadFlags(flags) * 0x8040201008040201u) >> 56);
}

uint64_t BytesPerRow(int width) {
  return (static_cast<uint64_t>(width) + 7) / 8;
}
uint64_t Pages(int height) { return (static_cast<uint64_t>(height) + 7) / 8; }

}  // namespace

size_t SizeHeaderLength(BitLayout layout) {
  switch (layout) {
    case BitLayout::kPixtrate:
      return 4;
    case BitLayout::kSprite:
      return 2;
    default:
      return 0;
  }
}

std::vector<uint8_t> SizeHeader(BitLayout layout, int width, int height) {
  switch (layout) {
    case BitLayout::kPixtrate:
      return {static_cast<uint8_t>(width & 0xFF),
              static_cast<uint8_t>((width >> 8) & 0xFF),
              static_cast<uint8_t>(height & 0xFF),
              static_cast<uint8_t>((height >> 8) & 0xFF)};
    case BitLayout::kSprite:
      return {static_cast<uint8_t>(width & 0xFF),
              static_cast<uint8_t>(height & 0xFF)};
    default:
      return {};
  }
}

uint64_t BitmapLength(BitLayout layout, int width, int height) {
  switch (layout) {
    case BitLayout::kPixtrate:
      return (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) +
              7) /
             8;
    case BitLayout::kXbm:
    case BitLayout::kMsbRows:
      return BytesPerRow(width) * static_cast<uint64_t>(height);
    case BitLayout::kPages:
    case BitLayout::kSprite:
      return static_cast<uint64_t>(width) * Pages(height);
  }
  return 0;
}

BitPacker::BitPacker(BitLayout layout, int width, int height)
    : layout_(layout), width_(width), height_(height) {
  if (layout_ == BitLayout::kPages || layout_ == BitLayout::kSprite) {
    page_.assign(static_cast<size_t>(width), 0);
  }
}

void BitPacker::AddRow(const uint8_t* dark, std::vector<uint8_t>& out) {
  const int full = width_ / 8 * 8;
  const int rest = width_ - full;
  switch (layout_) {
    case BitLayout::kPixtrate:
      // One stream: a row begins in the byte where the last one ended.
      for (int x = 0; x < full; x += 8) {
        const unsigned bits = carry_ | (PackLsbFirst(dark + x) << carry_bits_);
        out.push_back(static_cast<uint8_t>(bits));
        carry_ = bits >> 8;
      }
      if (rest != 0) {
        carry_ |= PackLsbFirst(dark + full) << carry_bits_;
        carry_bits_ += rest;
        if (carry_bits_ >= 8) {
          out.push_back(static_cast<uint8_t>(carry_));
          carry_ >>= 8;
          carry_bits_ -= 8;
        }
      }
      break;
    case BitLayout::kXbm:
      for (int x = 0; x < width_; x += 8) {
        out.push_back(static_cast<uint8_t>(PackLsbFirst(dark + x)));
      }
      break;
    case BitLayout::kMsbRows:
      for (int x = 0; x < width_; x += 8) {
        out.push_back(static_cast<uint8_t>(PackMsbFirst(dark + x)));
      }
      break;
    case BitLayout::kPages:
    case BitLayout::kSprite: {
      const unsigned bit = static_cast<unsigned>(y_ & 7);
      uint8_t* page = page_.data();
      for (int x = 0; x < width_; ++x) {
        page[x] = static_cast<uint8_t>(page[x] | (dark[x] << bit));
      }
      if (bit == 7) {
        out.insert(out.end(), page_.begin(), page_.end());
        std::memset(page, 0, page_.size());
      }
      break;
    }
  }
  ++y_;
}

void BitPacker::Finish(std::vector<uint8_t>& out) {
  if (layout_ == BitLayout::kPixtrate && carry_bits_ != 0) {
    out.push_back(static_cast<uint8_t>(carry_));
    carry_ = 0;
    carry_bits_ = 0;
  }
  if (!page_.empty() && (y_ & 7) != 0) {
    out.insert(out.end(), page_.begin(), page_.end());
    std::memset(page_.data(), 0, page_.size());
    y_ = (y_ + 7) / 8 * 8;
  }
}

std::vector<uint8_t> UnpackDarkPixels(BitLayout layout,
                                      std::span<const uint8_t> bitmap,
                                      int width, int height) {
  if (bitmap.size() < BitmapLength(layout, width, height)) return {};
  std::vector<uint8_t> dark(static_cast<size_t>(width) *
                            static_cast<size_t>(height));
  const size_t row_bytes = static_cast<size_t>(BytesPerRow(width));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = dark.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      unsigned bit = 0;
      switch (layout) {
        case BitLayout::kPixtrate: {
          const size_t p = static_cast<size_t>(x) +
                           static_cast<size_t>(width) * static_cast<size_t>(y);
          bit = bitmap[p / 8] >> (p % 8);
          break;
        }
        case BitLayout::kXbm:
          bit = bitmap[y * row_bytes + x / 8] >> (x % 8);
          break;
        case BitLayout::kMsbRows:
          bit = bitmap[y * row_bytes + x / 8] >> (7 - x % 8);
          break;
        case BitLayout::kPages:
        case BitLayout::kSprite:
          bit = bitmap[static_cast<size_t>(y / 8) * width + x] >> (y % 8);
          break;
      }
      row[x] = static_cast<uint8_t>(bit & 1);
    }
  }
  return dark;
}

}  // namespace pixtrate

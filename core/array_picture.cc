// SPDX-License-Identifier: MIT
#include "core/array_picture.h"

#include "core/array_layouts.h"
#include "core/packed_array.h"

namespace pixtrate {
namespace {

constexpr std::string_view kXbmSuffix = "_bits";

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// The name an X bitmap gives its size defines: NAME for NAME_bits.
std::string_view DefineBase(std::string_view array_name) {
  return EndsWith(array_name, kXbmSuffix)
             ? array_name.substr(0, array_name.size() - kXbmSuffix.size())
             : array_name;
}

bool IsXBitmap(const CodeFile& file, std::string_view array_name) {
  const std::string base(DefineBase(array_name));
  return EndsWith(array_name, kXbmSuffix) && base.size() < array_name.size() &&
         file.defines.contains(base + "_width") &&
         file.defines.contains(base + "_height");
}

// The arrays a request reads, one per plane, or empty with the reason.
std::vector<const FoundArray*> ArraysOf(const CodeFile& file,
                                        const ReadRequest& request,
                                        const FormatRow& format,
                                        std::string* reason) {
  if (format.Planes() == 1) {
    if (!request.name) {
      if (file.arrays.empty()) {
        *reason = "there is no array in it";
        return {};
      }
      return {&file.arrays.front()};
    }
    const FoundArray* array = file.Find(*request.name);
    if (array == nullptr) array = file.Find(*request.name + "_bits");
    if (array == nullptr) {
      *reason = "there is no array named " + *request.name;
      return {};
    }
    return {array};
  }
  const std::string ink(format.PlaneName(1));
  const auto pair = [&](std::string_view base) {
    const std::string b(base);
    return std::vector<const FoundArray*>{file.Find(b + "_black"),
                                          file.Find(b + "_" + ink)};
  };
  if (request.name) {
    std::vector<const FoundArray*> arrays = pair(*request.name);
    if (arrays[0] == nullptr || arrays[1] == nullptr) {
      *reason = "there are no arrays named " + *request.name + "_black and " +
                *request.name + "_" + ink;
      return {};
    }
    return arrays;
  }
  for (const FoundArray& array : file.arrays) {
    if (!EndsWith(array.name, "_black")) continue;
    std::vector<const FoundArray*> arrays =
        pair(std::string_view(array.name).substr(0, array.name.size() - 6));
    if (arrays[1] != nullptr) return arrays;
  }
  *reason = "there is no pair of arrays NAME_black and NAME_" + ink;
  return {};
}

// The raw array that a packed one holds. An array is packed exactly when
// its '#define NAME_unpacked_size' says so (convert --pack writes it); the
// stream must then unpack to that length, or the array is refused. Bytes
// alone never make an array packed: a raw one may begin like a stream.
std::optional<std::vector<uint8_t>> UnpackedOf(const CodeFile& file,
                                               const FoundArray& array,
                                               std::string* reason) {
  const auto size = file.defines.find(array.name + "_unpacked_size");
  if (size == file.defines.end()) return std::nullopt;
  const auto refused = [&](const std::string& why) {
    *reason = "the packed array " + array.name + " cannot be unpacked: " + why;
    return std::vector<uint8_t>();
  };
  std::vector<uint8_t> packed;
  packed.reserve(array.entries.size());
  for (uint16_t entry : array.entries) {
    if (entry > 0xFF) return refused("an entry is more than a byte");
    packed.push_back(static_cast<uint8_t>(entry));
  }
  std::vector<uint8_t> raw;
  std::string problem;
  if (!Unpack(packed, &raw, &problem)) return refused(problem);
  if (raw.size() != size->second) {
    return refused("it unpacks to " + std::to_string(raw.size()) +
                   " bytes, not the " + std::to_string(size->second) +
                   " its define gives");
  }
  return raw;
}

// The array's bytes as they lie in memory for `layout`, or empty with the
// reason. An X10 bitmap (16-bit entries in the xbm layout, rows padded to
// 16 bits) becomes the bytes of the xbm layout.
std::vector<uint8_t> BytesOf(const FoundArray& array, const LayoutRow& layout,
                             int x10_width, std::string* reason) {
  std::vector<uint8_t> bytes;
  if (layout.entry_bits == 16) {
    if (array.entry_bits != 16) {
      *reason = "the " + std::string(layout.name) +
                " layout reads 16-bit entries; " + array.name + " holds bytes";
      return {};
    }
    bytes.reserve(array.entries.size() * 2);
    for (uint16_t entry : array.entries) {
      bytes.push_back(static_cast<uint8_t>(entry));
      bytes.push_back(static_cast<uint8_t>(entry >> 8));
    }
    return bytes;
  }
  if (array.entry_bits == 16 && x10_width > 0) {
    const size_t words = (static_cast<size_t>(x10_width) + 15) / 16;
    const size_t row_bytes = (static_cast<size_t>(x10_width) + 7) / 8;
    for (size_t at = 0; at + words <= array.entries.size(); at += words) {
      for (size_t i = 0; i < row_bytes; ++i) {
        bytes.push_back(
            static_cast<uint8_t>(array.entries[at + i / 2] >> (8 * (i % 2))));
      }
    }
    return bytes;
  }
  bytes.reserve(array.entries.size());
  for (size_t i = 0; i < array.entries.size(); ++i) {
    if (array.entries[i] > 0xFF) {
      *reason = "the array " + array.name + " cannot be read: entry " +
                std::to_string(i + 1) + " is " +
                std::to_string(array.entries[i]) + ", more than a byte holds";
      return {};
    }
    bytes.push_back(static_cast<uint8_t>(array.entries[i]));
  }
  return bytes;
}

}  // namespace

std::optional<ArrayPicture> ArrayPicture::Open(const CodeFile& file,
                                               const ReadRequest& request,
                                               std::string* reason) {
  ArrayPicture picture;
  const FormatRow& format = FormatOf(request.format);
  picture.format_ = &format;
  picture.channels_ =
      format.kind == FormatKind::kMono || format.kind == FormatKind::kGrey ? 1
                                                                           : 3;
  const std::vector<const FoundArray*> arrays =
      ArraysOf(file, request, format, reason);
  if (arrays.empty()) return std::nullopt;
  for (const FoundArray* array : arrays) {
    if (!array->problem.empty()) {
      *reason =
          "the array " + array->name + " cannot be read: " + array->problem;
      return std::nullopt;
    }
  }
  // Packed arrays are unpacked first; the rest is read as it stands.
  std::vector<std::optional<std::vector<uint8_t>>> unpacked;
  for (const FoundArray* array : arrays) {
    unpacked.push_back(UnpackedOf(file, *array, reason));
    if (unpacked.back() && unpacked.back()->empty()) return std::nullopt;
  }
  const FoundArray& first = *arrays.front();
  const bool x_bitmap = IsXBitmap(file, first.name);
  picture.layout_ = request.layout.value_or(
      x_bitmap && format.kind == FormatKind::kMono ? BitLayout::kXbm
                                                   : format.DefaultLayout());
  const LayoutRow& layout = LayoutOf(picture.layout_);
  picture.name_ = format.Planes() == 1
                      ? first.name
                      : first.name.substr(0, first.name.size() - 6);
  if (!format.Allows(picture.layout_)) {
    *reason = "the " + std::string(layout.name) + " layout does not suit " +
              std::string(format.name);
    return std::nullopt;
  }

  // The size: from the array's own entries, from --width and --height, or
  // from the defines.
  uint64_t width = 0, height = 0;
  const size_t header = static_cast<size_t>(layout.size_bytes);
  if (header != 0) {
    std::vector<uint16_t> e = first.entries;
    if (unpacked.front())
      e.assign(unpacked.front()->begin(), unpacked.front()->end());
    if (e.size() < header) {
      *reason = "the array " + first.name + " holds " +
                std::to_string(e.size()) + " bytes, too few for the " +
                std::to_string(header) + " size bytes of the " +
                std::string(layout.name) + " layout";
      return std::nullopt;
    }
    width = header == 2 ? e[0] : (e[0] & 0xFFu) | (e[1] & 0xFFu) << 8;
    height = header == 2 ? e[1] : (e[2] & 0xFFu) | (e[3] & 0xFFu) << 8;
  } else if (request.width && request.height) {
    width = static_cast<uint64_t>(*request.width);
    height = static_cast<uint64_t>(*request.height);
  } else {
    const std::string base(format.Planes() == 1 ? DefineBase(first.name)
                                                : picture.name_);
    const auto w = file.defines.find(base + "_width");
    const auto h = file.defines.find(base + "_height");
    if (w == file.defines.end() || h == file.defines.end()) {
      *reason = "the size of " + first.name +
                " is not known: give --width and --height, or '#define " +
                base + "_width' and '_height'";
      return std::nullopt;
    }
    width = w->second;
    height = h->second;
  }
  if (width == 0 || height == 0 || width > kMaxReadSide ||
      height > kMaxReadSide) {
    *reason = "the array " + first.name + " gives a size of " +
              std::to_string(width) + " x " + std::to_string(height) +
              "; each side must be 1 to " + std::to_string(kMaxReadSide);
    return std::nullopt;
  }
  picture.width_ = static_cast<int>(width);
  picture.height_ = static_cast<int>(height);

  const uint64_t needed =
      header + layout.Length(picture.width_, picture.height_, format.bits);
  for (size_t p = 0; p < arrays.size(); ++p) {
    const FoundArray* array = arrays[p];
    const int x10_width =
        picture.layout_ == BitLayout::kXbm ? picture.width_ : 0;
    std::vector<uint8_t> bytes =
        unpacked[p] ? std::move(*unpacked[p])
                    : BytesOf(*array, layout, x10_width, reason);
    if (bytes.empty()) {
      if (reason->empty()) {
        *reason = "the array " + array->name + " holds no entries";
      }
      return std::nullopt;
    }
    if (bytes.size() < needed) {
      *reason = "the array " + array->name + " holds " +
                std::to_string(bytes.size()) + " bytes; a " +
                std::to_string(width) + " x " + std::to_string(height) +
                " picture in the " + std::string(layout.name) + " layout" +
                (format.kind == FormatKind::kMono
                     ? std::string()
                     : " as " + std::string(format.name)) +
                " needs " + std::to_string(needed);
      return std::nullopt;
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(header));
    bytes.resize(needed - header);
    picture.bitmaps_.push_back(std::move(bytes));
  }
  return picture;
}

void ArrayPicture::Row(int y, uint8_t* out) const {
  const LayoutRow& layout = LayoutOf(layout_);
  std::vector<uint16_t> values(static_cast<size_t>(width_), 0);
  std::vector<uint16_t> plane(values.size());
  for (size_t p = 0; p < bitmaps_.size(); ++p) {
    layout.Unarrange(bitmaps_[p].data(), y, width_, height_, format_->bits,
                     plane.data());
    for (int x = 0; x < width_; ++x) {
      values[x] = static_cast<uint16_t>(values[x] | plane[x] << p);
    }
  }
  for (int x = 0; x < width_; ++x) {
    const ColorValue color = DisplayColor(*format_, values[x]);
    if (channels_ == 1) {
      *out++ = static_cast<uint8_t>(RedOf(color));
    } else {
      *out++ = static_cast<uint8_t>(RedOf(color));
      *out++ = static_cast<uint8_t>(GreenOf(color));
      *out++ = static_cast<uint8_t>(BlueOf(color));
    }
  }
}

}  // namespace pixtrate

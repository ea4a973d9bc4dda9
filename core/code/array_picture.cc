// SPDX-License-Identifier: MIT
#include "core/code/array_picture.h"

#include "core/code/array_layouts.h"
#include "core/pack/packed_array.h"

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

struct Size {
  uint64_t width = 0;
  uint64_t height = 0;
  bool operator==(const Size&) const = default;
};

// The size in an array's first entries: 16-bit little-endian width and
// height in four bytes, or a byte each in two.
Size SizeInEntries(const std::vector<uint16_t>& e, size_t header) {
  if (header == 2) return {e[0], e[1]};
  const uint64_t width = (e[0] & 0xFFu) | (e[1] & 0xFFu) << 8;
  const uint64_t height = (e[2] & 0xFFu) | (e[3] & 0xFFu) << 8;
  return {width, height};
}

// The size in '#define BASE_width' and 'BASE_height' lines.
std::optional<Size> DefinedSize(const CodeFile& file, const std::string& base) {
  const auto w = file.defines.find(base + "_width");
  const auto h = file.defines.find(base + "_height");
  if (w == file.defines.end() || h == file.defines.end()) return std::nullopt;
  return Size{w->second, h->second};
}

// Why an array declared with 16-bit entries is not read as `format`: only
// formats with a 16-bit layout hold such arrays (X10 bitmaps, read by the
// xbm layout, aside). Empty when it is read.
std::string SixteenBitProblem(const FoundArray& array, const FormatRow& format,
                              const LayoutRow& layout) {
  if (array.type_bits != 16 || layout.entry_bits == 16 ||
      layout.value == BitLayout::kXbm) {
    return {};
  }
  std::vector<std::string_view> formats;
  for (const FormatRow& row : FormatTable()) {
    for (BitLayout held : row.Layouts()) {
      if (LayoutOf(held).entry_bits == 16) {
        if (&row == &format) return {};
        formats.push_back(row.name);
        break;
      }
    }
  }
  const std::string names = NameList(formats);
  return "the array " + array.name + " is declared with 16-bit entries, as " +
         names + " arrays are: give --format " + names;
}

// Why an array with '#define BASE_width' and '_height' lines is not read in
// `layout`, which was not asked for and reads the size from the array's
// first entries: they say otherwise, so the array is in a layout that keeps
// its size out of it. Empty when they agree.
std::string SizeDefinesProblem(const CodeFile& file, const std::string& base,
                               const FoundArray& array,
                               const std::vector<uint16_t>& entries,
                               const FormatRow& format,
                               const LayoutRow& layout) {
  const std::optional<Size> defined = DefinedSize(file, base);
  const size_t header = static_cast<size_t>(layout.size_bytes);
  if (!layout.HoldsSize() || !defined ||
      (entries.size() >= header && SizeInEntries(entries, header) == defined)) {
    return {};
  }
  std::vector<std::string_view> layouts;
  for (BitLayout held : format.Layouts()) {
    if (!LayoutOf(held).HoldsSize()) layouts.push_back(NameOf(held));
  }
  return "the array " + array.name + " has its size in '#define " + base +
         "_width' and '_height', not in its first entries as the " +
         std::string(layout.name) + " layout has it: give --layout " +
         NameList(layouts);
}

// The picture's size: from the array's own entries, from --width and
// --height, or from the defines; nullopt with the reason when it is not
// known or out of range.
std::optional<Size> PictureSize(
    const CodeFile& file, const ReadRequest& request, const LayoutRow& layout,
    const std::string& base, const FoundArray& array,
    const std::vector<uint16_t>& entries, std::string* reason) {
  Size size;
  const size_t header = static_cast<size_t>(layout.size_bytes);
  if (header != 0) {
    if (entries.size() < header) {
      *reason = "the array " + array.name + " holds " +
                std::to_string(entries.size()) + " bytes, too few for the " +
                std::to_string(header) + " size bytes of the " +
                std::string(layout.name) + " layout";
      return std::nullopt;
    }
    size = SizeInEntries(entries, header);
  } else if (request.width && request.height) {
    size = {static_cast<uint64_t>(*request.width),
            static_cast<uint64_t>(*request.height)};
  } else if (const std::optional<Size> defined = DefinedSize(file, base)) {
    size = *defined;
  } else {
    *reason = "the size of " + array.name +
              " is not known: give --width and --height, or '#define " + base +
              "_width' and '_height'";
    return std::nullopt;
  }
  if (size.width == 0 || size.height == 0 || size.width > kMaxReadSide ||
      size.height > kMaxReadSide) {
    *reason = "the array " + array.name + " gives a size of " +
              std::to_string(size.width) + " x " + std::to_string(size.height) +
              "; each side must be 1 to " + std::to_string(kMaxReadSide);
    return std::nullopt;
  }
  return size;
}

// The arrays the request reads, each a list of numbers, and in `unpacked`
// what each packed one unpacks to (nullopt for an array that is not
// packed). Empty with the reason when one cannot be read.
std::vector<const FoundArray*> ReadableArrays(
    const CodeFile& file, const ReadRequest& request, const FormatRow& format,
    std::vector<std::optional<std::vector<uint8_t>>>* unpacked,
    std::string* reason) {
  const std::vector<const FoundArray*> arrays =
      ArraysOf(file, request, format, reason);
  for (const FoundArray* array : arrays) {
    if (!array->problem.empty()) {
      *reason =
          "the array " + array->name + " cannot be read: " + array->problem;
      return {};
    }
  }
  for (const FoundArray* array : arrays) {
    unpacked->push_back(UnpackedOf(file, *array, reason));
    if (unpacked->back() && unpacked->back()->empty()) return {};
  }
  return arrays;
}

}  // namespace

// Keeps one plane's bitmap: the bytes after its size entries, as many as
// the picture takes (`needed` with the size entries). False with the
// reason when the array holds fewer.
bool ArrayPicture::AddBitmap(const FoundArray& array,
                             std::optional<std::vector<uint8_t>> unpacked,
                             uint64_t needed, std::string* reason) {
  const LayoutRow& layout = LayoutOf(layout_);
  const int x10_width = layout_ == BitLayout::kXbm ? width_ : 0;
  std::vector<uint8_t> bytes = unpacked
                                   ? std::move(*unpacked)
                                   : BytesOf(array, layout, x10_width, reason);
  if (bytes.empty()) {
    if (reason->empty()) {
      *reason = "the array " + array.name + " holds no entries";
    }
    return false;
  }
  if (bytes.size() < needed) {
    *reason = "the array " + array.name + " holds " +
              std::to_string(bytes.size()) + " bytes; a " +
              std::to_string(width_) + " x " + std::to_string(height_) +
              " picture in the " + std::string(layout.name) + " layout" +
              (format_->kind == FormatKind::kMono
                   ? std::string()
                   : " as " + std::string(format_->name)) +
              " needs " + std::to_string(needed);
    return false;
  }
  const auto header = static_cast<ptrdiff_t>(layout.size_bytes);
  bytes.erase(bytes.begin(), bytes.begin() + header);
  bytes.resize(needed - static_cast<uint64_t>(header));
  bitmaps_.push_back(std::move(bytes));
  return true;
}

std::optional<ArrayPicture> ArrayPicture::Open(const CodeFile& file,
                                               const ReadRequest& request,
                                               std::string* reason) {
  ArrayPicture picture;
  const FormatRow& format = FormatOf(request.format);
  picture.format_ = &format;
  picture.channels_ =
      format.kind == FormatKind::kMono || format.kind == FormatKind::kGrey ? 1
                                                                           : 3;
  std::vector<std::optional<std::vector<uint8_t>>> unpacked;
  const std::vector<const FoundArray*> arrays =
      ReadableArrays(file, request, format, &unpacked, reason);
  if (arrays.empty()) return std::nullopt;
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
  const std::string base(format.Planes() == 1 ? DefineBase(first.name)
                                              : picture.name_);
  const std::vector<uint16_t> entries =
      unpacked.front() ? std::vector<uint16_t>(unpacked.front()->begin(),
                                               unpacked.front()->end())
                       : first.entries;
  // A reading that was not asked for and cannot suit the array says which
  // option is missing, rather than what the wrong reading made of it.
  *reason = SixteenBitProblem(first, format, layout);
  if (reason->empty() && !request.layout) {
    *reason = SizeDefinesProblem(file, base, first, entries, format, layout);
  }
  if (!reason->empty()) return std::nullopt;
  const std::optional<Size> size =
      PictureSize(file, request, layout, base, first, entries, reason);
  if (!size) return std::nullopt;
  picture.width_ = static_cast<int>(size->width);
  picture.height_ = static_cast<int>(size->height);
  const uint64_t needed =
      static_cast<uint64_t>(layout.size_bytes) +
      layout.Length(picture.width_, picture.height_, format.bits);
  for (size_t p = 0; p < arrays.size(); ++p) {
    if (!picture.AddBitmap(*arrays[p], std::move(unpacked[p]), needed,
                           reason)) {
      return std::nullopt;
    }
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

// SPDX-License-Identifier: MIT
#include "core/image/image_table.h"

#include <cstring>
#include <utility>

namespace pixtrate {
namespace {

// A copy of the image record with storage of its own, or nullopt when the
// storage cannot be had.
std::optional<RasterImage> CopyOf(const RasterImage& source) {
  PixelLayout layout;
  PixelMemory pixels =
      AllocatePixels(source.width, source.height, source.depth, &layout);
  if (!pixels) return std::nullopt;
  // Copies the whole block at once, row padding included. The layout comes from the source's own
  // width, height and depth, so source and copy have the same stride.
  std::memcpy(pixels.get(), source.pixels.get(), layout.ByteSize());
  RasterImage copy;
  copy.pixels = std::move(pixels);
  copy.width = source.width;
  copy.height = source.height;
  copy.depth = source.depth;
  copy.source_depth = source.source_depth;
  return copy;
}

}  // namespace

ImageTable::ImageTable() : slots_(kInitialSlots) {}

ImageTable::~ImageTable() { ReleaseAllImages(); }

std::optional<RasterImage>* ImageTable::SlotFor(ImageId slot) {
  if (slot < 0) return nullptr;
  if (static_cast<size_t>(slot) >= slots_.size()) {
    // Asking for slot 20 of 16 grows the table to 36 entries. Growing may move the records, so
    // pointers from Find() or an earlier SlotFor() must not be used afterwards.
    slots_.resize(static_cast<size_t>(slot) + kInitialSlots);
  }
  return &slots_[static_cast<size_t>(slot)];
}

ImageId ImageTable::NextUnnumberedId() {
  // Unnumbered ids count down from -2, so they are never a slot number and
  // never NoImage; after wrapping they skip ids still in use.
  do {
    // The first id is -2, one below NoImage. The lowest handed out is INT32_MIN + 1, after which
    // counting restarts at -2, so the subtraction cannot overflow.
    last_unnumbered_id_ =
        last_unnumbered_id_ <= INT32_MIN + 1 ? -2 : last_unnumbered_id_ - 1;
  } while (unnumbered_.count(last_unnumbered_id_) != 0);
  return last_unnumbered_id_;
}

RasterImage* ImageTable::Find(ImageId id) {
  return const_cast<RasterImage*>(std::as_const(*this).Find(id));
}

const RasterImage* ImageTable::Find(ImageId id) const {
  if (id >= 0) {
    if (static_cast<size_t>(id) >= slots_.size() || !slots_[id]) return nullptr;
    return &*slots_[id];
  }
  // NoImage also ends up here and finds nothing, since -1 is never a key.
  auto it = unnumbered_.find(id);
  return it == unnumbered_.end() ? nullptr : &it->second;
}

bool ImageTable::CreateBlankImage(ImageId slot, int width, int height,
                                  int depth) {
  std::optional<RasterImage>* target = SlotFor(slot);
  if (target == nullptr) return false;
  target->reset();
  if (depth < 24) depth = 24;
  // Anything else above 24 also becomes 24, so 30 and 48 both give a 24-bit image.
  if (depth != 32) depth = 24;

  RasterImage image;
  PixelLayout layout;
  image.pixels = AllocatePixels(width, height, depth, &layout);
  if (!image.pixels) return false;
  if (depth == 32) {
    // Opaque black: every pixel the bytes 0, 0, 0, 255.
    uint8_t* p = image.pixels.get();
    // 32-bit rows have no padding, so steps of 4 from byte 3 hit every alpha byte across row ends.
    for (size_t i = 3; i < layout.ByteSize(); i += 4) p[i] = 0xFF;
  }
  // The casts lose nothing: AllocatePixels() has refused sides above 32767.
  image.width = static_cast<int16_t>(width);
  image.height = static_cast<int16_t>(height);
  image.depth = static_cast<uint8_t>(depth);
  image.source_depth = static_cast<uint8_t>(depth);
  *target = std::move(image);
  return true;
}

ImageId ImageTable::DuplicateImage(ImageId source, ImageId target) {
  const RasterImage* from = Find(source);
  if (from == nullptr) return NoImage;
  // This test must precede SlotFor(), which refuses -1 as a negative slot.
  if (target == NewImage) {
    std::optional<RasterImage> copy = CopyOf(*from);
    if (!copy) return NoImage;
    const ImageId id = NextUnnumberedId();
    unnumbered_.emplace(id, std::move(*copy));
    return id;
  }
  if (target == source) return target;  // releasing first would lose it
  std::optional<RasterImage>* slot = SlotFor(target);
  if (slot == nullptr) return NoImage;
  // SlotFor() may have moved the slots, leaving `from` dangling, so the source is looked up again
  // below.
  slot->reset();
  *slot = CopyOf(*Find(source));
  return *slot ? target : NoImage;
}

bool ImageTable::Store(ImageId slot, RasterImage image) {
  std::optional<RasterImage>* target = SlotFor(slot);
  // An image without pixels is refused before the slot's old image is touched.
  if (target == nullptr || !image.pixels) return false;
  *target = std::move(image);
  return true;
}

void ImageTable::ReleaseImage(ImageId id) {
  if (id >= 0) {
    if (static_cast<size_t>(id) < slots_.size()) slots_[id].reset();
  } else {
    unnumbered_.erase(id);
  }
}

void ImageTable::ReleaseAllImages() {
  // The slots are emptied but their number stays, and the unnumbered id counter runs on.
  for (auto& slot : slots_) slot.reset();
  unnumbered_.clear();
}

int ImageTable::GetImageWidth(ImageId id) const {
  const RasterImage* image = Find(id);
  return image ? image->width : 0;
}

int ImageTable::GetImageHeight(ImageId id) const {
  const RasterImage* image = Find(id);
  return image ? image->height : 0;
}

bool ImageTable::ImageHasAlpha(ImageId id) const {
  const RasterImage* image = Find(id);
  return image != nullptr && image->depth == 32;
}

NativeImage ImageTable::NativeImageHandle(ImageId id) const {
  const RasterImage* image = Find(id);
  if (image == nullptr) return {};
  return NativeImage{image->pixels.get(), image->Layout()};
}

PixelAccess ImageTable::OpenPixelAccess(ImageId id) {
  RasterImage* image = Find(id);
  // The pixel check matters because PixelAccess adds an offset to the pointer, so null memory
  // could pass for an open access.
  if (image == nullptr || !image->pixels) return {};
  return PixelAccess(image->pixels.get(), image->Layout());
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_IMAGE_IMAGE_TABLE_H_
#define PIXTRATE_CORE_IMAGE_IMAGE_TABLE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/image/pixel_access.h"
#include "core/image/raster_image.h"

namespace pixtrate {

// Images are addressed by id: 0 and up are numbered slots, other values name
// unnumbered images, and -1 names none (or, as a copy target, a new one).
using ImageId = int32_t;
inline constexpr ImageId NoImage = -1;
inline constexpr ImageId NewImage = -1;
inline constexpr ImageId SourceImage = 0;
inline constexpr ImageId WorkingImage = 1;

// What the image view needs to draw an image: its pixel memory and layout.
struct NativeImage {
  const uint8_t* pixels = nullptr;
  PixelLayout layout;
  explicit operator bool() const { return pixels != nullptr; }
};

// Owns every image. Putting an image into an occupied slot releases the old
// one first; if building the new one then fails, the slot stays empty.
class ImageTable {
 public:
  static constexpr int kInitialSlots = 16;

  ImageTable();
  ~ImageTable();
  ImageTable(const ImageTable&) = delete;
  ImageTable& operator=(const ImageTable&) = delete;

  // A new black image: 24-bit all zero bytes, 32-bit opaque black. Depths
  // below 24 are raised to 24.
  bool CreateBlankImage(ImageId slot, int width, int height, int depth = 24);

  // Copies source into a slot or, for NewImage, into a new unnumbered image.
  // Returns the target's id, or NoImage on failure. A missing source changes
  // nothing; a failed copy leaves the target slot empty.
  ImageId DuplicateImage(ImageId source, ImageId target);

  void ReleaseImage(ImageId id);
  void ReleaseAllImages();

  bool ImageExists(ImageId id) const { return Find(id) != nullptr; }
  int GetImageWidth(ImageId id) const;
  int GetImageHeight(ImageId id) const;
  // Every 32-bit image has alpha, whatever its alpha bytes hold.
  bool ImageHasAlpha(ImageId id) const;
  NativeImage NativeImageHandle(ImageId id) const;

  // Returns a closed access when the id names no image.
  PixelAccess OpenPixelAccess(ImageId id);

  RasterImage* Find(ImageId id);
  const RasterImage* Find(ImageId id) const;

  // Puts a finished image into a slot (releasing what it held); a slot
  // number below 0 is refused. For loaders, which fill the record themselves.
  bool Store(ImageId slot, RasterImage image);

  int SlotCount() const { return static_cast<int>(slots_.size()); }

 private:
  // The slot's storage, grown to slot + 16 entries when slot lies beyond the
  // end; null for a negative slot.
  std::optional<RasterImage>* SlotFor(ImageId slot);
  ImageId NextUnnumberedId();

  std::vector<std::optional<RasterImage>> slots_;
  std::map<ImageId, RasterImage> unnumbered_;
  ImageId last_unnumbered_id_ = NoImage;
};

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_IMAGE_IMAGE_TABLE_H_

/*
 * Writes fixture bytes to files in one temporary folder, loads them through the loader and
 * compares the resulting pixels. LoadBytes joins the first two steps: it registers the decoders,
 * has WriteTempFile store the bytes and hands the path to LoadImage. CheckLoaded then confirms
 * that an image exists with the wanted size and depth before PixelAt and AlphaAt index into it.
 */
#include "tests/input/own_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "input/decoder_registry.h"
#include "input/loader.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// One folder per test process, removed when the process ends.
class TempFolder {
 public:
  TempFolder() {
    // A writable array, because mkdtemp replaces the X characters in place. On failure path_ stays
    // empty and the destructor removes nothing.
    char pattern[] = "/tmp/pixtrate-own-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first: 0x12345678 is appended as 78 56 34 12.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

fs::path WriteTempFile(const std::string& name,
                       std::span<const uint8_t> bytes) {
  // Created on the first call and shared by later ones, so reusing a name overwrites the earlier
  // file. The stream closes on return, before the caller can open the path.
  static TempFolder folder;
  const fs::path path = folder.path() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::optional<RasterImage> LoadBytes(std::span<const uint8_t> bytes,
                                     LoadFailure* failure,
                                     const std::string& name) {
  EnableAllDecoders();
  return LoadImage(WriteTempFile(name, bytes).string(), failure);
}

// Pixels are stored blue, green, red. The coordinates are not checked, so they must lie inside the
// image.
ColorValue PixelAt(const RasterImage& image, int x, int y) {
  const uint8_t* p = image.pixels.get() + image.Layout().Offset(x, y);
  return MakeColor(p[2], p[1], p[0]);
}

int AlphaAt(const RasterImage& image, int x, int y) {
  // A 24-bit pixel has no fourth byte; reading one would land beyond the pixel.
  if (image.depth != 32) return 255;
  return image.pixels[image.Layout().Offset(x, y) + 3];
}

::testing::AssertionResult CheckLoaded(const std::optional<RasterImage>& image,
                                       int width, int height, int depth,
                                       int source_depth,
                                       const std::vector<Probe>& probes) {
  if (!image) return ::testing::AssertionFailure() << "no image was loaded";
  if (image->width != width || image->height != height ||
      image->depth != depth || image->source_depth != source_depth ||
      !image->pixels) {
    return ::testing::AssertionFailure()
           << "got " << image->width << "x" << image->height << " depth "
           << int{image->depth} << " source depth " << int{image->source_depth}
           << ", want " << width << "x" << height << " depth " << depth
           << " source depth " << source_depth;
  }
  for (const Probe& probe : probes) {
    const ColorValue got = PixelAt(*image, probe.x, probe.y);
    const int alpha = AlphaAt(*image, probe.x, probe.y);
    // A negative alpha in the probe, its default, means that alpha is not compared. The first
    // mismatch ends the check.
    if (got != probe.color || (probe.alpha >= 0 && alpha != probe.alpha)) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "pixel (%d, %d) is 0x%06X alpha %d, want 0x%06X alpha %d",
                    probe.x, probe.y, got, alpha, probe.color, probe.alpha);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePixels(const RasterImage& a,
                                      const RasterImage& b) {
  // Equal sizes let one pair of loops index both images. The source depth is not compared.
  if (a.width != b.width || a.height != b.height || a.depth != b.depth) {
    return ::testing::AssertionFailure() << "sizes or depths differ";
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (PixelAt(a, x, y) != PixelAt(b, x, y) ||
          AlphaAt(a, x, y) != AlphaAt(b, x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pixtrate::testing

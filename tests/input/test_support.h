// SPDX-License-Identifier: MIT
// What the input tests share: run a reader the one way every caller runs it,
// load fixture files through the loader, check the result with one checker,
// list corpus files, and fetch decodes of independent decoders.
#ifndef PIXTRATE_TESTS_INPUT_TEST_SUPPORT_H_
#define PIXTRATE_TESTS_INPUT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/color.h"
#include "core/image/raster_image.h"
#include "input/image_decoder.h"
#include "tests/input/fixture_files.h"

namespace pixtrate::testing {

// One reader's result on some bytes.
struct Decoded {
  bool accepted = false;
  bool decoded = false;  // the decode step reported every pixel written
  int width = 0;
  int height = 0;
  int depth = 0;
  int source_depth = 0;
  LoadFailure failure = LoadFailure::kNone;
  PixelLayout layout;
  PixelMemory pixels;

  // Blue, green, red, alpha of pixel (x, y), y from the top; alpha is 255
  // for 24-bit pictures.
  std::array<uint8_t, 4> Bgra(int x, int y) const;
};

// RunDecoder (probe, zeroed target, decode, finish), as the loader runs it.
Decoded Decode(const ImageDecoder& decoder, std::span<const uint8_t> bytes,
               int flags = RowsBottomUp);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// A file of its own in a temporary folder removed at exit.
std::filesystem::path WriteTempFile(const std::string& name,
                                    std::span<const uint8_t> bytes);

// Writes the bytes to a temporary file and loads it as the program does,
// through every reader of the table.
std::optional<RasterImage> LoadBytes(std::span<const uint8_t> bytes,
                                     LoadFailure* failure = nullptr,
                                     const std::string& name = "fixture");

ColorValue PixelAt(const RasterImage& image, int x, int y);
int AlphaAt(const RasterImage& image, int x, int y);  // 255 for 24-bit

// One expected pixel: (x, y) from the top left, its colour and, when given,
// its alpha byte.
struct Probe {
  int x;
  int y;
  ColorValue color;
  int alpha = -1;
};

// The one checker: the image exists with this size, depth and source depth,
// and each probe holds.
::testing::AssertionResult CheckLoaded(const std::optional<RasterImage>& image,
                                       int width, int height, int depth,
                                       int source_depth,
                                       const std::vector<Probe>& probes = {});

// Every pixel (colour and alpha) of two images equal.
::testing::AssertionResult SamePixels(const RasterImage& a,
                                      const RasterImage& b);

// The corpus folder of a format ("png", "jpeg", ...); nullopt when missing.
std::optional<std::filesystem::path> CorpusFolder(const std::string& format);

// Every regular file below the folder, sorted, except readme and licence
// texts and files whose path contains one of `skip`.
std::vector<std::filesystem::path> FilesBelow(
    const std::filesystem::path& folder,
    std::initializer_list<std::string_view> skip = {});

// An independent decoder, run by tests/input/reference_decode.py.
enum class ReferenceTool {
  kPillow,         // Python Imaging Library
  kTiff2Rgba,      // libtiff's tiff2rgba: the RGBA reader through a mapped file
  kDjpeg,          // libjpeg-turbo's djpeg
  kOpjDecompress,  // OpenJPEG's opj_decompress, partial codestreams allowed
};

// An RGBA picture, rows from the top, as an independent decoder gives it,
// with the depth and source depth the file's header implies for our reader
// (0 where the script does not know them).
struct Reference {
  int width = 0;
  int height = 0;
  std::string mode;  // the decoder's own name for the file's pixel format
  int depth = 0;
  int source_depth = 0;
  std::vector<uint8_t> rgba;
};

// Decodes the files in one run of /usr/bin/python3; files the tool cannot
// read are absent. nullopt when the tool is not available.
std::optional<std::map<std::filesystem::path, Reference>> References(
    ReferenceTool tool, const std::vector<std::filesystem::path>& files);
inline std::optional<std::map<std::filesystem::path, Reference>>
PillowReferences(const std::vector<std::filesystem::path>& files) {
  return References(ReferenceTool::kPillow, files);
}

// Largest difference of one channel between our picture and the reference;
// alpha is compared only when `with_alpha`, colour only where the reference
// is not fully transparent when `skip_clear`.
int LargestDifference(const Decoded& ours, const Reference& reference,
                      bool with_alpha, bool skip_clear = false);

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_INPUT_TEST_SUPPORT_H_

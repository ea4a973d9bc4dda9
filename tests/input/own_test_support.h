// Helpers for the tests of our own readers and the loader: build fixture
// files in memory, load them through the loader, and check the result with
// one checker.
#ifndef PIXTRATE_TESTS_INPUT_OWN_TEST_SUPPORT_H_
#define PIXTRATE_TESTS_INPUT_OWN_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate::testing {

using Bytes = std::vector<uint8_t>;

// Little-endian appenders for building fixtures.
void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);

// A file of its own in a temporary folder removed at exit.
std::filesystem::path WriteTempFile(const std::string& name,
                                    std::span<const uint8_t> bytes);

// Writes the bytes to a temporary file and loads it with every decoder
// registered.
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

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_INPUT_OWN_TEST_SUPPORT_H_

// Helpers shared by the decoder tests: drive one decoder over bytes the way
// the loader does, list corpus files, and fetch reference decodes.
#ifndef PIXTRATE_TESTS_INPUT_DECODER_TEST_SUPPORT_H_
#define PIXTRATE_TESTS_INPUT_DECODER_TEST_SUPPORT_H_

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

#include "core/raster_image.h"
#include "input/image_decoder.h"

namespace pixtrate::testing {

struct Decoded {
  bool accepted = false;
  bool decoded = false;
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

// Probe, then decode into zeroed storage made like the loader makes it, then
// finish. Storage is only made for an accepting probe.
Decoded Decode(const ImageDecoder& decoder, std::span<const uint8_t> bytes,
               int flags = RowsBottomUp);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The corpus folder of a format ("png", "jpeg", ...); nullopt when missing.
std::optional<std::filesystem::path> CorpusFolder(const std::string& format);

// Every regular file below the folder, sorted, except readme and licence
// texts and files whose path contains one of `skip`.
std::vector<std::filesystem::path> FilesBelow(
    const std::filesystem::path& folder,
    std::initializer_list<std::string_view> skip = {});

// An RGBA picture, rows from the top, as an independent decoder gives it.
struct Reference {
  int width = 0;
  int height = 0;
  std::string mode;  // the decoder's own name for the file's pixel format
  std::vector<uint8_t> rgba;
};

// Decodes the files with Pillow in one run of /usr/bin/python3; files it
// cannot read are absent. nullopt when Pillow is not available.
std::optional<std::map<std::filesystem::path, Reference>> PillowReferences(
    const std::vector<std::filesystem::path>& files);

// Largest difference of one channel between our picture and the reference;
// alpha is compared only when `with_alpha`.
int LargestDifference(const Decoded& ours, const Reference& reference,
                      bool with_alpha);

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_INPUT_DECODER_TEST_SUPPORT_H_

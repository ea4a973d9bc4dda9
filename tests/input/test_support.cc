// SPDX-License-Identifier: MIT
#include "tests/input/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "input/decode_sequence.h"
#include "input/loader.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// One folder per test process, removed when the process ends.
class TempFolder {
 public:
  TempFolder() {
    // A writable array, because mkdtemp replaces the X's in place. If no folder can be made, path_
    // stays empty.
    char pattern[] = "/tmp/pixtrate-input-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    // The overload taking an error code doesn't throw when removal fails, as a destructor must
    // not. An empty path means that there is nothing to remove.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// These words are passed to the reference script as its first argument, so both sides must agree
// on them.
const char* ToolName(ReferenceTool tool) {
  switch (tool) {
    case ReferenceTool::kPillow:
      return "pillow";
    case ReferenceTool::kTiff2Rgba:
      return "tiff2rgba";
    case ReferenceTool::kDjpeg:
      return "djpeg";
    case ReferenceTool::kOpjDecompress:
      return "opj_decompress";
  }
  return "?";
}

}  // namespace

// The layout's offset takes care of the row order. A 24-bit pixel has no fourth byte, so alpha is
// given as 255 instead of reading into the next pixel. Nothing is checked here: pixels must be
// present and x and y in range.
std::array<uint8_t, 4> Decoded::Bgra(int x, int y) const {
  const uint8_t* p = pixels.get() + layout.Offset(x, y);
  return {p[0], p[1], p[2], depth == 32 ? p[3] : uint8_t{255}};
}

Decoded Decode(const ImageDecoder& decoder, std::span<const uint8_t> bytes,
               int flags) {
  DecodeOutcome outcome = RunDecoder(decoder, bytes, "test", flags);
  Decoded result;
  result.accepted = outcome.accepted;
  result.decoded = outcome.complete;
  result.failure = outcome.failure;
  // Without an image the size, depth and pixels keep their defaults, so callers must check before
  // using Bgra. A cut file can have an image while decoded is false.
  if (outcome.image) {
    RasterImage& image = *outcome.image;
    result.width = image.width;
    result.height = image.height;
    result.depth = image.depth;
    result.source_depth = image.source_depth;
    result.layout = image.Layout();
    result.pixels = std::move(image.pixels);
  }
  return result;
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take the bytes as they are, without skipping white space. A file that
  // can't be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path WriteTempFile(const std::string& name,
                       std::span<const uint8_t> bytes) {
  // Made on the first call and shared by all later ones until the process ends, so a second file
  // of the same name replaces the first.
  static TempFolder folder;
  const fs::path path = folder.path() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream is closed as the function returns, so the caller finds the bytes written out.
  return path;
}

std::optional<RasterImage> LoadBytes(std::span<const uint8_t> bytes,
                                     LoadFailure* failure,
                                     const std::string& name) {
  // Goes through a real file and the loader, where Decode hands the bytes straight to one chosen
  // decoder.
  return LoadImage(WriteTempFile(name, bytes).string(), failure);
}

ColorValue PixelAt(const RasterImage& image, int x, int y) {
  const uint8_t* p = image.pixels.get() + image.Layout().Offset(x, y);
  // Bytes are stored blue first while MakeColor gets red first. Alpha is left out, so this serves
  // 24 and 32 bits alike.
  return MakeColor(p[2], p[1], p[0]);
}

int AlphaAt(const RasterImage& image, int x, int y) {
  // Pictures without stored alpha count as opaque, the same rule as in Decoded::Bgra.
  if (image.depth != 32) return 255;
  return image.pixels[image.Layout().Offset(x, y) + 3];
}

::testing::AssertionResult CheckLoaded(const std::optional<RasterImage>& image,
                                       int width, int height, int depth,
                                       int source_depth,
                                       const std::vector<Probe>& probes) {
  if (!image) return ::testing::AssertionFailure() << "no image was loaded";
  // Missing pixels fail here as well, before the probes read from them.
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
    // A negative alpha in a probe means that only the colour is checked.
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
  if (a.width != b.width || a.height != b.height || a.depth != b.depth) {
    return ::testing::AssertionFailure() << "sizes or depths differ";
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Compares by coordinates, not by raw memory, so row order and padding don't matter.
      if (PixelAt(a, x, y) != PixelAt(b, x, y) ||
          AlphaAt(a, x, y) != AlphaAt(b, x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::optional<fs::path> CorpusFolder(const std::string& format) {
  const fs::path folder = fs::path(PIXTRATE_CORPUS_DIR) / format;
  // An absent folder is reported as nullopt, which lets a test skip itself instead of failing.
  if (!fs::is_directory(folder)) return std::nullopt;
  return folder;
}

std::vector<fs::path> FilesBelow(const fs::path& folder,
                                 std::initializer_list<std::string_view> skip) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    const std::string name = entry.path().filename().string();
    // Leaves out the notes and licence texts that lie among the pictures.
    if (ext == ".txt" || ext == ".md" || ext == ".LICENSE" ||
        name == "COPYRIGHT" || name == "README" ||
        name.starts_with("LICENSE")) {
      continue;
    }
    const std::string text = entry.path().string();
    // A part may match anywhere in the full path, so a folder name excludes everything below it.
    if (std::any_of(skip.begin(), skip.end(), [&](std::string_view part) {
          return text.find(part) != std::string::npos;
        })) {
      continue;
    }
    files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::map<fs::path, Reference>> References(
    ReferenceTool tool, const std::vector<fs::path>& files) {
  char pattern[] = "/tmp/pixtrate-reference-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::nullopt;
  const fs::path dir = pattern;
  {
    // The inner block closes the list, and so writes it out, before the script reads it.
    std::ofstream list(dir / "files.txt");
    for (const fs::path& file : files) list << file.string() << '\n';
  }
  const std::string command = "/usr/bin/python3 '" +
                              std::string(PIXTRATE_REFERENCE_SCRIPT) + "' " +
                              ToolName(tool) + " '" + dir.string() + "' '" +
                              (dir / "files.txt").string() + "' 2>/dev/null";
  std::optional<std::map<fs::path, Reference>> references;
  if (std::system(command.c_str()) == 0) {
    // Creates the map even if no file gets an entry: an empty map means that the tool ran, nullopt
    // that it could not.
    references.emplace();
    for (size_t i = 0; i < files.size(); ++i) {
      // Results are matched by position: the file at index i of the list has its answer in i.ref.
      // One without an answer is left out of the map.
      std::ifstream in(dir / (std::to_string(i) + ".ref"), std::ios::binary);
      if (!in) continue;
      std::string header;
      // The first line is text: width, height, mode and the two depths. Reading it whole also
      // takes the line break, so the rest is exactly the RGBA bytes.
      std::getline(in, header);
      Reference reference;
      std::istringstream(header) >> reference.width >> reference.height >>
          reference.mode >> reference.depth >> reference.source_depth;
      reference.rgba.assign(std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>());
      (*references)[files[i]] = std::move(reference);
    }
  }
  fs::remove_all(dir);
  return references;
}

int LargestDifference(const Decoded& ours, const Reference& reference,
                      bool with_alpha, bool skip_clear) {
  if (reference.width != ours.width || reference.height != ours.height ||
      reference.rgba.size() != 4 * static_cast<size_t>(ours.width) *
                                   static_cast<size_t>(ours.height)) {
    // Above the largest possible difference of 255, so it exceeds every tolerance a byte can need.
    return 256;  // not the same picture at all
  }
  int largest = 0;
  const uint8_t* ref = reference.rgba.data();
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x, ref += 4) {
      const auto bgra = ours.Bgra(x, y);
      // Done before the skip below, so a clear pixel still has its alpha compared even when its
      // colour is ignored.
      if (with_alpha) largest = std::max(largest, std::abs(bgra[3] - ref[3]));
      if (skip_clear && ref[3] == 0) continue;
      // Ours is blue first and the reference red first, hence the crossed indices. The bytes
      // become int before subtraction, so 10 against 12 gives 2 and doesn't wrap.
      largest =
          std::max({largest, std::abs(bgra[2] - ref[0]),
                    std::abs(bgra[1] - ref[1]), std::abs(bgra[0] - ref[2])});
    }
  }
  return largest;
}

}  // namespace pixtrate::testing

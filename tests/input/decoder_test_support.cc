#include "tests/input/decoder_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pixtrate::testing {

namespace fs = std::filesystem;

std::array<uint8_t, 4> Decoded::Bgra(int x, int y) const {
  const uint8_t* p = pixels.get() + layout.Offset(x, y);
  return {p[0], p[1], p[2], depth == 32 ? p[3] : uint8_t{255}};
}

Decoded Decode(const ImageDecoder& decoder, std::span<const uint8_t> bytes,
               int flags) {
  Decoded result;
  DecodeState state;
  state.path = "test";
  state.bytes = bytes;
  result.accepted = decoder.ProbeImage(state);
  result.failure = state.failure;
  if (!result.accepted) return result;
  state.decoder = &decoder;
  result.width = state.width;
  result.height = state.height;
  result.depth = state.depth;
  result.source_depth = state.source_depth;
  result.pixels =
      AllocatePixels(state.width, state.height, state.depth, &result.layout);
  if (result.pixels) {
    result.decoded = decoder.DecodeImage(state, result.pixels.get(),
                                         result.layout.stride, flags);
  }
  decoder.FinishDecode(state);
  result.failure = state.failure;
  return result;
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<fs::path> CorpusFolder(const std::string& format) {
  const fs::path folder = fs::path(PIXTRATE_CORPUS_DIR) / format;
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
    if (ext == ".txt" || ext == ".md" || ext == ".LICENSE" ||
        name == "COPYRIGHT" || name == "README" ||
        name.starts_with("LICENSE")) {
      continue;
    }
    const std::string text = entry.path().string();
    if (std::any_of(skip.begin(), skip.end(), [&](std::string_view part) {
          return text.find(part) != std::string::npos;
        })) {
      continue;
    }
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::map<fs::path, Reference>> PillowReferences(
    const std::vector<fs::path>& files) {
  char pattern[] = "/tmp/pixtrate-reference-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::nullopt;
  const fs::path dir = pattern;
  {
    std::ofstream list(dir / "files.txt");
    for (const fs::path& file : files) list << file.string() << '\n';
  }
  const std::string command =
      "/usr/bin/python3 '" + std::string(PIXTRATE_REFERENCE_SCRIPT) + "' '" +
      dir.string() + "' '" + (dir / "files.txt").string() + "' 2>/dev/null";
  std::optional<std::map<fs::path, Reference>> references;
  if (std::system(command.c_str()) == 0) {
    references.emplace();
    for (size_t i = 0; i < files.size(); ++i) {
      std::ifstream in(dir / (std::to_string(i) + ".ref"), std::ios::binary);
      if (!in) continue;
      std::string header;
      std::getline(in, header);
      Reference reference;
      std::istringstream(header) >> reference.width >> reference.height >>
          reference.mode;
      reference.rgba.assign(std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>());
      (*references)[files[i]] = std::move(reference);
    }
  }
  fs::remove_all(dir);
  return references;
}

int LargestDifference(const Decoded& ours, const Reference& reference,
                      bool with_alpha) {
  int largest = 0;
  const uint8_t* ref = reference.rgba.data();
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x, ref += 4) {
      const auto bgra = ours.Bgra(x, y);
      largest =
          std::max({largest, std::abs(bgra[2] - ref[0]),
                    std::abs(bgra[1] - ref[1]), std::abs(bgra[0] - ref[2])});
      if (with_alpha) largest = std::max(largest, std::abs(bgra[3] - ref[3]));
    }
  }
  return largest;
}

}  // namespace pixtrate::testing

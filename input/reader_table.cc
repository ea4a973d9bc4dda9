// SPDX-License-Identifier: MIT
#include "input/reader_table.h"

#include <algorithm>

namespace pixtrate {
namespace {

// The order in which files are probed, and the only place that states it.
// BMP and icon files come first because every program reads them (the window
// offers them like any picture); the readers with firm signatures follow,
// each refusing the others' files; TGA, which has no signature and takes any
// file whose third byte is 2 or 10, must come last so that it only gets what
// every other reader refused.
constexpr const ImageDecoder* kTable[] = {
    &kBmpReaderRow,  &kIconReaderRow, &kJpeg2000ReaderRow, &kJp2ReaderRow,
    &kJpegReaderRow, &kPngReaderRow,  &kTiffReaderRow,     &kGifReaderRow,
    &kWebpReaderRow, &kTgaReaderRow,
};

}  // namespace

std::span<const ImageDecoder* const> ReaderTable() { return kTable; }

const ImageDecoder* FindReader(std::string_view key) {
  for (const ImageDecoder* row : kTable) {
    if (row->suffixes.substr(0, row->suffixes.find(' ')) == key) return row;
  }
  return nullptr;
}

std::vector<std::string_view> Words(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    const size_t end = std::min(list.find(' '), list.size());
    if (end > 0) words.push_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return words;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_INPUT_READER_TABLE_H_
#define PIXTRATE_INPUT_READER_TABLE_H_

#include <span>
#include <string_view>
#include <vector>

#include "input/image_decoder.h"

namespace pixtrate {

// One row per reader: each reader's own file defines its row, the format's
// facts beside the operations that read it. The tests, the fuzz targets and
// the benchmarks drive one reader at a time through its row.
extern const ImageDecoder kBmpReaderRow;
extern const ImageDecoder kIconReaderRow;
extern const ImageDecoder kJpeg2000ReaderRow;  // the raw codestream
extern const ImageDecoder kJp2ReaderRow;
extern const ImageDecoder kJpegReaderRow;
extern const ImageDecoder kPngReaderRow;
extern const ImageDecoder kTiffReaderRow;
extern const ImageDecoder kGifReaderRow;
extern const ImageDecoder kWebpReaderRow;
extern const ImageDecoder kTgaReaderRow;

// Every reader, in the order in which the loader probes files (reader_table.cc
// says why). The open dialog, the CLI's usage, the desktop entry, the manual
// pages, the README and the fuzz targets are made from these rows or checked
// against them by tests/input/format_lists_test.cc.
std::span<const ImageDecoder* const> ReaderTable();

// The row whose first suffix is `key` ("png", "j2k"), or null.
const ImageDecoder* FindReader(std::string_view key);

// The words of a row's space-separated list (suffixes, MIME types).
std::vector<std::string_view> Words(std::string_view list);

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_READER_TABLE_H_

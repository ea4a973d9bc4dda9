// SPDX-License-Identifier: MIT
// Every reader against an independent decoder, over the image suites in
// ../shared/corpus: one table of cases, one test body. A file the other
// decoder reads must be accepted by ours and give the same size, the depth
// and source depth its header implies, and the same pixels within the row's
// tolerance, so a good file refused or left blank fails. Files left out are
// named with the reason. Run: ctest -R ReaderComparison
#include <algorithm>
#include <iterator>
#include <ostream>
#include <string_view>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

// Which files of the folder a row compares, by their content.
bool AnyFile(std::span<const uint8_t>) { return true; }
bool JpegFile(std::span<const uint8_t> b) {
  return b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8;
}
// Raw codestreams of 3 or 4 components at full resolution: fewer
// components are refused on purpose, and subsampled components are spread
// over the whole picture (the JPEG 2000 decoder's own tests check that),
// where opj_decompress gives them at their own size.
bool FullColourCodestream(std::span<const uint8_t> b) {
  if (b.size() < 42 || b[0] != 0xFF || b[1] != 0x4F || b[2] != 0xFF ||
      b[3] != 0x51) {
    return false;
  }
  const size_t components = b[40] << 8 | b[41];
  if (components != 3 && components != 4) return false;
  for (size_t c = 0; c < components; ++c) {
    const size_t at = 42 + 3 * c;  // precision, then dx and dy
    if (at + 2 >= b.size() || b[at + 1] != 1 || b[at + 2] != 1) return false;
  }
  return true;
}
// Where `tag` first occurs in the bytes, or the end.
size_t Find(std::span<const uint8_t> b, std::string_view tag) {
  return static_cast<size_t>(
      std::search(b.begin(), b.end(), tag.begin(), tag.end()) - b.begin());
}

// JP2 files in sRGB or grey without a colour profile, whose codestream holds
// 1 to 4 components at full resolution: files in other colour spaces are
// refused on purpose, opj_decompress applies colour profiles (which we do
// not), and it writes subsampled components at their own size.
bool PlainJp2(std::span<const uint8_t> b) {
  static constexpr uint8_t kSignature[12] = {0,   0,   0,    0x0C, 'j',  'P',
                                             ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  if (b.size() < sizeof kSignature ||
      !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) {
    return false;
  }
  // The colour box: method 1 (enumerated), then the colour space.
  const size_t colr = Find(b, "colr");
  if (colr + 11 > b.size() || b[colr + 4] != 1 || b[colr + 7] != 0 ||
      b[colr + 8] != 0 || b[colr + 9] != 0 ||
      (b[colr + 10] != 16 && b[colr + 10] != 17)) {
    return false;
  }
  const size_t cs = Find(b, "jp2c") + 4;
  if (cs + 42 > b.size() || b[cs] != 0xFF || b[cs + 1] != 0x4F) return false;
  const size_t components = b[cs + 40] << 8 | b[cs + 41];
  if (components < 1 || components > 4) return false;
  for (size_t c = 0; c < components; ++c) {
    const size_t at = cs + 42 + 3 * c;  // precision, then dx and dy
    if (at + 2 >= b.size() || b[at + 1] != 1 || b[at + 2] != 1) return false;
  }
  return true;
}

// TIFF files of every compression but old-style JPEG (6) and the old Deflate
// code (32946), which are refused on purpose; the code is read here from
// the first directory, not by libtiff.
bool TiffOfReadCompression(std::span<const uint8_t> b) {
  if (b.size() < 16 ||
      !((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))) {
    return false;
  }
  const bool little = b[0] == 'I';
  auto read = [&](uint64_t at, int size) -> uint64_t {
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      if (at + i >= b.size()) return 0;
      const uint64_t byte = b[at + i];
      v |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    return v;
  };
  const bool big_tiff = read(2, 2) == 43;
  uint64_t ifd = big_tiff ? read(8, 8) : read(4, 4);
  const uint64_t count = big_tiff ? read(ifd, 8) : read(ifd, 2);
  ifd += big_tiff ? 8 : 2;
  const int entry_size = big_tiff ? 20 : 12;
  for (uint64_t i = 0; i < count && i < 4096; ++i) {
    const uint64_t entry = ifd + i * entry_size;
    if (read(entry, 2) != 259) continue;
    const uint64_t code = read(entry + (big_tiff ? 12 : 8), 2);
    return code != 6 && code != 32946;
  }
  return true;  // no tag: uncompressed
}
// True-colour TGA of 24 or 32 bits and greyscale TGA of 8 or 16 (grey and
// alpha): colour-mapped files are refused on purpose, and other depths give
// a black picture.
bool ReadTga(std::span<const uint8_t> b) {
  if (b.size() < 18) return false;
  if (b[2] == 3 || b[2] == 11) return b[1] == 0 && (b[16] == 8 || b[16] == 16);
  return (b[2] == 2 || b[2] == 10) && (b[16] == 24 || b[16] == 32);
}

// The largest channel difference allowed, by what the reference says.
int Exact(const Reference&) { return 0; }
// Pillow widens 5- and 6-bit channels by v * 255 / max, which differs from
// bit replication by at most 1.
int OneForSixteenBitBmp(const Reference& r) {
  return r.source_depth == 16 ? 1 : 0;
}
// Both convert CMYK with their own rounding.
int OneForCmyk(const Reference& r) { return r.mode == "CMYK" ? 1 : 0; }

enum class Alpha {
  kIgnored,    // the reference's alpha is not ours to match
  kCompared,   // every pixel's alpha, and its colour
  kWhereSeen,  // alpha, and colour only where it is not fully transparent
  // Only where the reference's own mode has alpha: Pillow applies a
  // transparency chunk of grey or RGB pictures, which our reader does not.
  kOfAlphaModes,
};

struct Skip {
  std::string_view part;  // of the path
  std::string_view why;
};

constexpr std::string_view kCorpus = PIXTRATE_CORPUS_DIR;
constexpr std::string_view kSeeds = PIXTRATE_SEEDS_DIR;

struct ComparisonCase {
  std::string_view name;
  const ImageDecoder* decoder;
  std::string_view folder;  // below the corpus
  bool (*takes)(std::span<const uint8_t>);
  ReferenceTool tool;
  int (*tolerance)(const Reference&);
  Alpha alpha;
  std::vector<Skip> skipped;
  // Reference modes compared; empty: all.
  std::vector<std::string_view> modes;
  // Files compared with the reference of another file of the same picture.
  std::vector<std::pair<std::string_view, std::string_view>> same_picture;
  int least_compared;
  // Where `folder` is: the public suites, or files of our own.
  std::string_view root = kCorpus;
};

const std::vector<ComparisonCase>& Cases() {
  static const std::vector<ComparisonCase> cases = {
      {.name = "BmpSuiteGoodFiles",
       .decoder = &kBmpReaderRow,
       .folder = "bmp/bmpsuite/g",
       .takes = AnyFile,
       .tool = ReferenceTool::kPillow,
       .tolerance = OneForSixteenBitBmp,
       .alpha = Alpha::kIgnored,  // the BMP reader drops alpha
       .skipped = {},
       .modes = {},
       // Pillow 9.4 misplaces the pixels of RLE4 absolute runs and cannot
       // read rgb32bf.
       .same_picture = {{"pal4rle.bmp", "pal4.bmp"},
                        {"rgb32bf.bmp", "rgb24.bmp"}},
       .least_compared = 20},
      {.name = "IconFiles",
       .decoder = &kIconReaderRow,
       .folder = "ico",
       .takes = AnyFile,
       .tool = ReferenceTool::kPillow,
       .tolerance = Exact,
       .alpha = Alpha::kWhereSeen,  // colours under full transparency vary
       .skipped =
           {{"bmp-32bpp-conflicting-and-mask-reported-as-8bpp",
             "32-bit pixels with alpha of their own while the directory says "
             "8 bits: Pillow trusts the directory and applies the AND mask"},
            {"bmp_0rgb_with_and_mask",
             "alpha 0 everywhere: we take the AND mask, Pillow keeps alpha 0"},
            {"bmp_v5_with_icc",
             "the colour profile overlaps where the AND mask belongs; Pillow "
             "reads the mask from the entry's end"},
            {"two-entry-order-test",
             "two equal entries: we take the first, Pillow the other"},
            {".cur", "cursor files are not read"}},
       .modes = {},
       .same_picture = {},
       .least_compared = 10},
      {.name = "Jpeg2000Codestreams",
       .decoder = &kJpeg2000ReaderRow,
       .folder = "j2k",
       .takes = FullColourCodestream,
       .tool = ReferenceTool::kOpjDecompress,
       .tolerance = Exact,
       .alpha = Alpha::kCompared,
       .skipped = {},
       .modes = {},
       .same_picture = {},
       .least_compared = 5},
      {.name = "Jpeg2000BoxFiles",
       .decoder = &kJp2ReaderRow,
       .folder = "j2k",
       .takes = PlainJp2,
       .tool = ReferenceTool::kOpjDecompress,
       .tolerance = Exact,
       .alpha = Alpha::kCompared,
       .skipped = {},
       .modes = {},
       .same_picture = {},
       .least_compared = 10},
      {.name = "JpegFiles",
       .decoder = &kJpegReaderRow,
       .folder = "jpeg",
       .takes = JpegFile,
       .tool = ReferenceTool::kDjpeg,
       .tolerance = Exact,
       .alpha = Alpha::kIgnored,
       .skipped = {},
       .modes = {},
       .same_picture = {},
       .least_compared = 30},
      {.name = "CmykJpegFiles",
       .decoder = &kJpegReaderRow,
       .folder = "jpeg",
       .takes = JpegFile,
       .tool = ReferenceTool::kPillow,  // djpeg writes no CMYK picture
       .tolerance = OneForCmyk,
       .alpha = Alpha::kIgnored,
       .skipped = {},
       .modes = {"CMYK"},
       .same_picture = {},
       .least_compared = 1},
      {.name = "PngSuite",
       .decoder = &kPngReaderRow,
       .folder = "png/pngsuite",
       .takes = AnyFile,
       .tool = ReferenceTool::kPillow,
       .tolerance = Exact,
       .alpha = Alpha::kOfAlphaModes,
       .skipped = {{"/x", "corrupt on purpose: refused or read in part"}},
       // Pillow clips 16-bit grey instead of keeping the high byte, and
       // applies a grey transparency chunk to its widened values.
       .modes = {"RGB", "RGBA", "L", "LA", "P", "1"},
       .same_picture = {},
       .least_compared = 120},
      {.name = "TiffFiles",
       .decoder = &kTiffReaderRow,
       .folder = "tiff",
       .takes = TiffOfReadCompression,
       .tool = ReferenceTool::kTiff2Rgba,
       .tolerance = Exact,
       .alpha = Alpha::kCompared,
       .skipped = {{"pillow/crash-",
                    "found by fuzzing: headers that contradict themselves"},
                   {"tiff_gray_2_4_bpp/hopper2IR.tif",
                    "bits stored lsb-to-msb: tiff2rgba gives other grey "
                    "levels than we and Pillow do"},
                   {"tiff_gray_2_4_bpp/hopper2R.tif", "the same"},
                   {"tiff_gray_2_4_bpp/hopper4IR.tif", "the same"},
                   {"tiff_gray_2_4_bpp/hopper4R.tif", "the same"}},
       .modes = {},
       .same_picture = {},
       .least_compared = 100},
      // No public suite holds GIF or WebP files: these are the fuzz
      // targets' seeds (fuzz/seeds/make_seeds.py), first frames only.
      {.name = "GifSeedFiles",
       .decoder = &kGifReaderRow,
       .folder = "gif",
       .takes = AnyFile,
       .tool = ReferenceTool::kPillow,
       .tolerance = Exact,
       .alpha = Alpha::kOfAlphaModes,
       .skipped = {{"_cut", "cut short on purpose: Pillow refuses it"}},
       .modes = {},
       .same_picture = {},
       .least_compared = 9,
       .root = kSeeds},
      {.name = "WebpSeedFiles",
       .decoder = &kWebpReaderRow,
       .folder = "webp",
       .takes = AnyFile,
       .tool = ReferenceTool::kPillow,
       .tolerance = Exact,
       .alpha = Alpha::kOfAlphaModes,
       .skipped = {{"_cut", "cut short on purpose: Pillow refuses it"}},
       .modes = {},
       .same_picture = {},
       .least_compared = 6,
       .root = kSeeds},
      {.name = "TgaFiles",
       .decoder = &kTgaReaderRow,
       .folder = "tga",
       .takes = ReadTga,
       .tool = ReferenceTool::kPillow,
       .tolerance = Exact,
       .alpha = Alpha::kCompared,
       .skipped = {},
       .modes = {},
       .same_picture = {},
       .least_compared = 10},
  };
  return cases;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ComparisonCase& c, std::ostream* out) { *out << c.name; }

class ReaderComparisonTest : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(ReaderComparisonTest, GoodFilesMatchAnIndependentDecoder) {
  const ComparisonCase& c = GetParam();
  const fs::path folder = fs::path(c.root) / c.folder;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  std::vector<fs::path> files;
  for (const fs::path& file : FilesBelow(folder)) {
    const bool skipped =
        std::any_of(c.skipped.begin(), c.skipped.end(), [&](const Skip& s) {
          return file.string().find(s.part) != std::string::npos;
        });
    if (!skipped && c.takes(ReadFileBytes(file))) files.push_back(file);
  }
  std::vector<fs::path> wanted = files;
  for (const auto& [file, other] : c.same_picture) {
    wanted.push_back(folder / other);
  }
  const auto references = References(c.tool, wanted);
  if (!references) GTEST_SKIP() << "the independent decoder is not installed";
  int compared = 0;
  for (const fs::path& file : files) {
    fs::path reference_file = file;
    for (const auto& [name, other] : c.same_picture) {
      if (file.filename() == name) reference_file = folder / other;
    }
    const bool own_reference = reference_file == file;
    const auto found = references->find(reference_file);
    if (found == references->end()) continue;  // the other decoder refuses it
    const Reference& reference = found->second;
    if (!c.modes.empty() && std::find(c.modes.begin(), c.modes.end(),
                                      reference.mode) == c.modes.end()) {
      continue;
    }
    SCOPED_TRACE(file.string() + " (mode " + reference.mode + ")");
    const Decoded ours = Decode(*c.decoder, ReadFileBytes(file));
    if (!ours.accepted || !ours.pixels) {
      ADD_FAILURE() << "refused a file the independent decoder reads: "
                    << DescribeLoadFailure(ours.failure);
      continue;
    }
    ++compared;
    if (ours.width != reference.width || ours.height != reference.height) {
      ADD_FAILURE() << "size " << ours.width << "x" << ours.height << ", want "
                    << reference.width << "x" << reference.height;
      continue;
    }
    // The depths come from the file's own header.
    if (own_reference && reference.depth != 0) {
      EXPECT_EQ(ours.depth, reference.depth);
    }
    if (own_reference && reference.source_depth != 0) {
      EXPECT_EQ(ours.source_depth, reference.source_depth);
    }
    const std::string_view mode = reference.mode;
    const bool alpha =
        c.alpha == Alpha::kOfAlphaModes
            ? mode == "RGBA" || mode == "LA" || mode == "P" || mode == "PA"
            : c.alpha != Alpha::kIgnored;
    EXPECT_LE(
        LargestDifference(ours, reference, alpha, c.alpha == Alpha::kWhereSeen),
        c.tolerance(reference));
  }
  EXPECT_GE(compared, c.least_compared);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ReaderComparisonTest, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace pixtrate::testing

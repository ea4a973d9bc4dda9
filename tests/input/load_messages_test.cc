// SPDX-License-Identifier: MIT
// What the loader says of each kind of file it refuses, as the CLI prints
// it after the file's name and the window shows it: the system's own words
// for a file that cannot be read, the file's kind for a variant that is not
// read. One table, each file written and loaded as a user would.
// Run: ctest -R LoadMessages
#include <sys/stat.h>
#include <unistd.h>

#include "input/frame_reader.h"
#include "input/loader.h"
#include "tests/input/test_support.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace pixtrate::testing {
namespace {

// A JPEG header up to its first scan: the start-of-frame marker `sof` with
// the sample precision, one 8 x 8 component, then a scan of it.
Bytes JpegHeader(uint8_t sof, int precision) {
  return {0xFF, 0xD8,  // SOI
          0xFF, sof,  0,    11,  static_cast<uint8_t>(precision),
          0,    8,    0,    8,   1,
          1,    0x11, 0,  // component
          0xFF, 0xDA, 0,    8,   1,
          1,    0,    0,    63,  0,  // SOS
          0x12, 0x34, 0xFF, 0xD9};
}

// A minimal icon directory of `type` (1 icon, 2 cursor) with one entry.
Bytes IconDirectory(int type) {
  Bytes b;
  Put16(b, 0);
  Put16(b, static_cast<uint32_t>(type));
  Put16(b, 1);
  b.insert(b.end(), {1, 1, 0, 0, 1, 0, 32, 0});
  Put32(b, 40);
  Put32(b, 22);
  b.resize(b.size() + 40);
  return b;
}

struct MessageCase {
  std::string_view kind;
  std::string path;
  LoadFailure::Kind failure;
  std::string_view message;
};

TEST(LoadMessagesTest, EachKindOfRefusedFileIsNamed) {
  const Bytes jp2 = {0,    0,   0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87,
                     0x0A, 0,   0, 0,    20,  'f', 't', 'y', 'p',  'j',  'p',
                     '2',  ' ', 0, 0,    0,   0,   'j', 'p', '2',  ' '};
  Bytes png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png_signature.resize(40, 0x55);
  const auto file = [](const char* name, const Bytes& bytes) {
    return WriteTempFile(name, bytes).string();
  };
  const std::vector<MessageCase> cases = {
      {"missing file", "/nonexistent/picture.png", LoadFailure::kNotFound,
       "No such file or directory"},
      {"directory", WriteTempFile("x", Bytes{}).parent_path().string(),
       LoadFailure::kUnreadable, "Is a directory"},
      {"text file", file("notes.png", Bytes(100, 'a')),
       LoadFailure::kNotRecognised, "not a recognised image"},
      {"empty file", file("empty.bmp", {}), LoadFailure::kNotRecognised,
       "not a recognised image"},
      {"PNG signature, broken header", file("broken.png", png_signature),
       LoadFailure::kBadHeader, "invalid image header"},
      {"JP2 signature without the boxes after it", file("photo.jp2", jp2),
       LoadFailure::kBadHeader, "invalid image header"},
      {"WebP header that announces more and holds no picture data",
       file("empty.webp",
            {'R', 'I', 'F', 'F', 0xE2, 2,    0,    0, 'W', 'E',  'B',
             'P', 'V', 'P', '8', 'X',  10,   0,    0, 0,   0x10, 0,
             0,   0,   31,  0,   0,    0x50, 0x48, 0, 0}),
       LoadFailure::kBadHeader, "a WebP file without picture data"},
      {"colour-mapped TGA",
       file("mapped.tga",
            With(TgaHeader(1, 2, 2, 8, 0, 0, 2, 24), Bytes(6 + 4, 0))),
       LoadFailure::kUnsupported, "colour-mapped TGA: not supported"},
      {"run-length colour-mapped TGA",
       file("mapped_rle.tga",
            With(TgaHeader(9, 2, 2, 8, 0, 0, 256, 32), Bytes(1024 + 4, 0))),
       LoadFailure::kUnsupported, "colour-mapped TGA: not supported"},
      {"12-bit JPEG", file("deep.jpg", JpegHeader(0xC1, 12)),
       LoadFailure::kUnsupported, "12-bit JPEG: not supported"},
      {"lossless JPEG", file("lossless.jpg", JpegHeader(0xC3, 8)),
       LoadFailure::kUnsupported, "lossless JPEG: not supported"},
      {"hierarchical JPEG", file("hierarchical.jpg", JpegHeader(0xC5, 8)),
       LoadFailure::kUnsupported, "hierarchical JPEG: not supported"},
      {"Windows cursor", file("arrow.cur", IconDirectory(2)),
       LoadFailure::kUnsupported, "Windows cursor: not supported"},
      {"OS/2 2.x bitmap", file("os2.bmp", MakeBmp({.header = 64})),
       LoadFailure::kUnsupported, "OS/2 2.x bitmap: not supported"},
      {"64-bit bitmap", file("deep.bmp", MakeBmp({.bpp = 64})),
       LoadFailure::kUnsupported, "64-bit bitmap: not supported"},
      {"too large TGA", file("huge.tga", TgaHeader(2, 40000, 1, 24, 0)),
       LoadFailure::kTooLarge, "too large"},
  };
  for (const MessageCase& c : cases) {
    LoadFailure failure;
    EXPECT_FALSE(LoadImage(c.path, &failure)) << c.kind;
    EXPECT_EQ(failure, c.failure) << c.kind;
    EXPECT_EQ(DescribeLoadFailure(failure), c.message) << c.kind;
    // The frame reader opens files through the loader: the same words.
    LoadFailure frames_failure;
    EXPECT_FALSE(FrameReader::Open(c.path, &frames_failure)) << c.kind;
    EXPECT_EQ(DescribeLoadFailure(frames_failure), c.message) << c.kind;
  }
}

// A file without read permission gives the system's words; root reads
// every file, so this needs an ordinary user.
TEST(LoadMessagesTest, UnreadableFileGivesTheSystemsWords) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const auto path = WriteTempFile("secret.bmp", MakeBmp({}));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  LoadFailure failure;
  EXPECT_FALSE(LoadImage(path.string(), &failure));
  EXPECT_EQ(failure, LoadFailure::kUnreadable);
  EXPECT_EQ(DescribeLoadFailure(failure), "Permission denied");
}

}  // namespace
}  // namespace pixtrate::testing

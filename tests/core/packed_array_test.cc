// SPDX-License-Identifier: MIT
// Packed arrays on the host: what Pack writes comes back whole through
// Unpack for the arrays the converter writes, and Unpack refuses every
// stream that is cut short or corrupt. Run: ctest -R PackedArray
#include "core/pack/packed_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pixtrate {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes a stream by hand, as the README describes it, so that Unpack is
// checked against the description rather than against Pack.
class StreamBuilder {
 public:
  explicit StreamBuilder(uint64_t length, uint8_t form = 0xA0) {
    bytes_ = {0x00, 0xC5, form};
    const int length_bytes = (form & 2) ? 4 : 2;
    for (int k = 0; k < length_bytes; ++k) {
      bytes_.push_back(static_cast<uint8_t>(length >> (8 * k)));
    }
  }
  StreamBuilder& Bit(bool bit) {
    if (mask_ == 0) {
      control_ = bytes_.size();
      bytes_.push_back(0);
      mask_ = 0x80;
    }
    if (bit) bytes_[control_] |= mask_;
    mask_ >>= 1;
    return *this;
  }
  StreamBuilder& Number(uint64_t number) {
    int top = 63;
    while (top > 0 && !((number >> top) & 1)) --top;
    for (int k = top - 1; k >= 0; --k) Bit(true).Bit((number >> k) & 1);
    return Bit(false);
  }
  StreamBuilder& Byte(uint8_t byte) {
    bytes_.push_back(byte);
    return *this;
  }
  StreamBuilder& Literals(const std::string& text) {
    Bit(false).Number(text.size());
    for (char c : text) Byte(static_cast<uint8_t>(c));
    return *this;
  }
  StreamBuilder& Repeat(uint64_t count) { return Bit(false).Number(count); }
  StreamBuilder& Copy(uint64_t count, uint64_t distance) {
    Bit(true).Number(((distance - 1) >> 4) + 1).Number(count - 1);
    for (int k = 3; k >= 0; --k) Bit(((distance - 1) >> k) & 1);
    return *this;
  }
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
  size_t control_ = 0;
  uint8_t mask_ = 0;
};

Bytes Noise(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// The array of a W x H picture in the default layout: the size entries,
// then ceil(W * H / 8) bytes made by `pixel` (1 = dark) in reading order.
Bytes DefaultLayout(int width, int height,
                    const std::function<bool(int, int)>& pixel) {
  Bytes bytes = {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                 static_cast<uint8_t>(height),
                 static_cast<uint8_t>(height >> 8)};
  bytes.resize(4 + (static_cast<size_t>(width) * height + 7) / 8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t bit = static_cast<size_t>(y) * width + x;
      if (pixel(x, y)) bytes[4 + bit / 8] |= static_cast<uint8_t>(1 << bit % 8);
    }
  }
  return bytes;
}

// A screen of text-like marks: short strokes in rows, blank between.
bool Strokes(int x, int y) {
  return y % 10 < 7 && (x * 7 + y * 3) % 11 < 4 && x % 23 < 19;
}

struct RoundTrip {
  const char* name;
  Bytes raw;
};

std::vector<RoundTrip> RoundTrips() {
  std::vector<RoundTrip> cases = {
      {"Empty", {}},
      {"OneByte", {0x5A}},
      {"Picture1x1Dark", DefaultLayout(1, 1, [](int, int) { return true; })},
      {"Picture7x3", DefaultLayout(7, 3, [](int x, int y) { return x > y; })},
      {"Picture130x6", DefaultLayout(130, 6, Strokes)},
      {"AllWhite128x64",
       DefaultLayout(128, 64, [](int, int) { return false; })},
      {"AllBlack128x64", DefaultLayout(128, 64, [](int, int) { return true; })},
      {"Strokes128x64", DefaultLayout(128, 64, Strokes)},
      {"Checkerboard128x64",
       DefaultLayout(128, 64, [](int x, int y) { return (x + y) % 2 == 0; })},
      {"Noise1024", Noise(1024, 1)},
      {"EveryByteValue", {}},
      // Runs longer than the parser weighs, across its blocks.
      {"LongRuns", {}},
      // The same stretch again, near and far (beyond the farthest distance
      // the format has, which must then come as literals).
      {"RepeatedNoise", {}},
      {"RepeatBeyondFarthestDistance", {}},
      // Runs of literals longer than a block of the parser, which carry on
      // from one block into the next.
      {"LiteralsAcrossBlocks", {}},
      // Beyond 1 MiB the packer searches lazily: text-like strokes, and a
      // 2000 x 2000 picture of 16-bit words, little-endian, as RGB565 arrays
      // hold them.
      {"Strokes3000x3000", DefaultLayout(3000, 3000, Strokes)},
      {"Words2000x2000", {}},
  };
  for (RoundTrip& c : cases) {
    const std::string name = c.name;
    if (name == "EveryByteValue") {
      for (int k = 0; k < 256 * 3; ++k)
        c.raw.push_back(static_cast<uint8_t>(k * 7));
    } else if (name == "LongRuns") {
      for (size_t run : {300, 1, 1000, 70000, 2, 140000, 96, 97}) {
        c.raw.insert(c.raw.end(), run, static_cast<uint8_t>(run));
      }
    } else if (name == "RepeatedNoise") {
      const Bytes noise = Noise(5000, 2);
      for (int k = 0; k < 3; ++k)
        c.raw.insert(c.raw.end(), noise.begin(), noise.end());
      c.raw.insert(c.raw.end(), noise.begin(), noise.begin() + 100);
    } else if (name == "RepeatBeyondFarthestDistance") {
      c.raw = Noise(70000, 3);
      c.raw.insert(c.raw.end(), c.raw.begin(), c.raw.begin() + 3000);
    } else if (name == "LiteralsAcrossBlocks") {
      for (int k = 0; k < 200; ++k) {
        const Bytes noise = Noise(900, 100 + k);
        c.raw.insert(c.raw.end(), noise.begin(), noise.end());
        c.raw.insert(c.raw.end(), 124, 0);
      }
    } else if (name == "Words2000x2000") {
      c.raw = {0xD0, 0x07, 0xD0, 0x07};
      std::mt19937 random(4);
      for (int y = 0; y < 2000; ++y) {
        for (int x = 0; x < 2000; ++x) {
          const unsigned grey = (x + y) / 16 + random() % 3;
          const unsigned word =
              (grey >> 3 & 31) << 11 | (grey >> 2 & 63) << 5 | (grey >> 3 & 31);
          c.raw.push_back(static_cast<uint8_t>(word));
          c.raw.push_back(static_cast<uint8_t>(word >> 8));
        }
      }
    }
  }
  return cases;
}

TEST(PackedArrayTest, ArraysComeBackWholeAndNeverGrowByMoreThanTheHeader) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    const Bytes packed = Pack(c.raw);
    const std::optional<PackedHeader> header = ReadPackedHeader(packed);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->unpacked_length, c.raw.size());
    EXPECT_EQ(header->header_length, c.raw.size() > 65535 ? 7u : 5u);
    EXPECT_LE(packed.size(), c.raw.size() + header->header_length);
    Bytes raw = {1, 2, 3};
    std::string problem;
    ASSERT_TRUE(Unpack(packed, &raw, &problem)) << problem;
    EXPECT_TRUE(raw == c.raw) << "unpacked " << raw.size() << " bytes of "
                              << c.raw.size() << ", or different ones";
  }
}

TEST(PackedArrayTest, PackingPaysOnPicturesAndIsStoredWhereItCannot) {
  struct Case {
    const char* name;
    Bytes raw;
    size_t at_most;  // packed bytes, header included
  };
  const Case cases[] = {
      // A blank screen: one literal and one repeat.
      {"AllWhite128x64", DefaultLayout(128, 64, [](int, int) { return false; }),
       16},
      {"Checkerboard128x64",
       DefaultLayout(128, 64, [](int x, int y) { return (x + y) % 2 == 0; }),
       24},
      // Text-like strokes repeat every few rows: well under half.
      {"Strokes128x64", DefaultLayout(128, 64, Strokes), 1028 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes packed = Pack(c.raw);
    EXPECT_LE(packed.size(), c.at_most);
    EXPECT_FALSE(ReadPackedHeader(packed)->stored);
  }
  // Noise cannot be packed: it is stored, 5 bytes of header before it.
  const Bytes noise = Noise(1024, 5);
  const Bytes packed = Pack(noise);
  ASSERT_EQ(packed.size(), noise.size() + 5);
  EXPECT_TRUE(ReadPackedHeader(packed)->stored);
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), packed.begin() + 5));
}

// A stretch seen again `distance` bytes back, with one byte changed in its
// middle: a copy, a literal and a repeat of the copy's distance when the
// distance is within the format's reach (65520), literals otherwise. The
// distances just past the reach still fit the packer's 16-bit arithmetic,
// so only these cases show a window that reaches one byte too far.
TEST(PackedArrayTest, RepeatsReachExactlyTheFarthestDistance) {
  for (size_t distance :
       {65504, 65519, 65520, 65521, 65522, 65527, 65534, 65535, 65536}) {
    SCOPED_TRACE(distance);
    Bytes raw = Noise(distance, 7);
    raw.insert(raw.end(), raw.begin(), raw.begin() + 4000);
    raw[distance + 2000] ^= 0x55;
    const Bytes packed = Pack(raw);
    Bytes unpacked;
    std::string problem;
    ASSERT_TRUE(Unpack(packed, &unpacked, &problem)) << problem;
    EXPECT_TRUE(unpacked == raw);
    if (distance <= 65520) {
      EXPECT_FALSE(ReadPackedHeader(packed)->stored);
      EXPECT_LT(packed.size(), raw.size() - 3000)
          << "the stretch was not copied";
    } else {
      // Noise holds nothing else worth copying.
      EXPECT_TRUE(ReadPackedHeader(packed)->stored);
    }
  }
}

TEST(PackedArrayTest, HandWrittenStreamsUnpackAsDescribed) {
  struct Case {
    const char* name;
    Bytes packed;
    std::string raw;
  };
  const Case cases[] = {
      // The README's example: "AB", a repeat of 3 from the first distance
      // (1), then a copy of 4 from 5 back.
      {"EveryToken",
       StreamBuilder(9).Literals("AB").Repeat(3).Copy(4, 5).Done(),
       "ABBBBABBB"},
      {"ReadmeExampleBytes",
       {0x00, 0xC5, 0xA0, 0x09, 0x00, 0x46, 0x41, 0x42, 0xB2, 0x00},
       "ABBBBABBB"},
      // A copy that overlaps what it writes repeats a pattern.
      {"OverlappingCopy", StreamBuilder(12).Literals("xyz").Copy(9, 3).Done(),
       "xyzxyzxyzxyz"},
      // The distance of a copy is the last distance for a repeat.
      {"RepeatUsesLastDistance",
       StreamBuilder(10)
           .Literals("ab")
           .Copy(2, 2)
           .Literals("c")
           .Repeat(5)
           .Done(),
       "ababcbcbcb"},
      // A distance with a high part: 40 = (39 >> 4) + 1 = 3, low 7.
      {"FarCopy",
       StreamBuilder(80)
           .Literals("0123456789abcdefghijklmnopqrstuvwxyzABCD")
           .Copy(40, 40)
           .Done(),
       "0123456789abcdefghijklmnopqrstuvwxyzABCD"
       "0123456789abcdefghijklmnopqrstuvwxyzABCD"},
      {"Stored", {0x00, 0xC5, 0xA1, 0x03, 0x00, 'p', 'i', 'x'}, "pix"},
      {"StoredLongLength",
       {0x00, 0xC5, 0xA3, 0x02, 0x00, 0x00, 0x00, 'o', 'k'},
       "ok"},
      {"EmptyPacked", {0x00, 0xC5, 0xA0, 0x00, 0x00}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes raw;
    std::string problem;
    ASSERT_TRUE(Unpack(c.packed, &raw, &problem)) << problem;
    EXPECT_EQ(std::string(raw.begin(), raw.end()), c.raw);
  }
}

TEST(PackedArrayTest, EveryCutOfAStreamIsRefused) {
  const Bytes raw = DefaultLayout(130, 6, Strokes);
  const Bytes packed = Pack(raw);
  ASSERT_FALSE(ReadPackedHeader(packed)->stored);
  for (size_t length = 0; length < packed.size(); ++length) {
    SCOPED_TRACE(length);
    // A copy of the prefix alone, so that AddressSanitizer sees a read past
    // its end.
    const Bytes cut(packed.begin(), packed.begin() + length);
    Bytes out;
    std::string problem;
    EXPECT_FALSE(Unpack(cut, &out, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(out.empty());
  }
}

TEST(PackedArrayTest, CorruptStreamsAreRefusedWithAReason) {
  Bytes valid = Pack(DefaultLayout(130, 6, Strokes));
  Bytes trailing = valid;
  trailing.push_back(0);
  Bytes cap = {0x00, 0xC5, 0xA2};
  for (int k = 0; k < 4; ++k) {
    cap.push_back(static_cast<uint8_t>((kMaxUnpackedLength + 1) >> (8 * k)));
  }
  StreamBuilder long_number(10);
  long_number.Bit(false);
  for (int k = 0; k < 40; ++k) long_number.Bit(true).Bit(true);
  struct Case {
    const char* name;
    Bytes packed;
    const char* reason;  // a word the reason holds
  };
  const Case cases[] = {
      {"NoBytes", {}, "not a packed array"},
      {"OtherSignature",
       {0x00, 0xC4, 0xA0, 0x01, 0x00, 0x00, 0x41},
       "not a packed array"},
      {"DefaultLayoutArray", {0x80, 0x00, 0x40, 0x00, 0x00}, "not a packed"},
      {"UnknownForm", {0x00, 0xC5, 0xA4, 0x01, 0x00, 0x00, 0x41}, "form"},
      {"HeaderCut", {0x00, 0xC5, 0xA2, 0x01, 0x00, 0x00}, "truncated"},
      {"LengthAboveTheLimit", cap, "limit"},
      {"StoredShort", {0x00, 0xC5, 0xA1, 0x03, 0x00, 'p', 'i'}, "truncated"},
      {"StoredLong", {0x00, 0xC5, 0xA1, 0x01, 0x00, 'p', 'i'}, "after"},
      {"CopyBeforeTheStart", StreamBuilder(4).Copy(2, 1).Done(), "copy"},
      {"CopyFromTooFar", StreamBuilder(8).Literals("abc").Copy(2, 4).Done(),
       "copy"},
      {"LiteralsPastTheLength", StreamBuilder(2).Literals("abc").Done(),
       "past the unpacked length"},
      {"CopyPastTheLength", StreamBuilder(5).Literals("ab").Copy(4, 2).Done(),
       "past the unpacked length"},
      {"DistanceAboveTheFarthest",
       StreamBuilder(70000, 0xA2)
           .Literals("a")
           .Bit(true)
           .Number(4096)
           .Number(1)
           .Bit(false)
           .Bit(false)
           .Bit(false)
           .Bit(false)
           .Done(),
       "distance"},
      {"NumberTooLong", long_number.Done(), "number"},
      {"UnusedBitsSet", {0x00, 0xC5, 0xA0, 0x01, 0x00, 0x01, 0x41}, "unused"},
      {"BytesAfterTheEnd", trailing, "after the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = {9};
    std::string problem;
    EXPECT_FALSE(Unpack(c.packed, &out, &problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_TRUE(out.empty());
  }
}

TEST(PackedArrayTest, HeaderReaderTakesOnlyPackedArrays) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<uint64_t> length;
  };
  const Case cases[] = {
      {"Packed", {0x00, 0xC5, 0xA0, 0x04, 0x04}, 0x0404},
      {"Stored", {0x00, 0xC5, 0xA1, 0xFF, 0xFF}, 0xFFFF},
      {"LongLength", {0x00, 0xC5, 0xA2, 0x00, 0x00, 0x01, 0x00}, 0x10000},
      {"LongestAllowed",
       {0x00, 0xC5, 0xA3, 0x04, 0x00, 0x00, 0x20},
       kMaxUnpackedLength},
      {"AboveTheLimit", {0x00, 0xC5, 0xA3, 0x05, 0x00, 0x00, 0x20}, {}},
      {"CutShort", {0x00, 0xC5, 0xA0, 0x04}, {}},
      // The default layout's size entries (128 x 64), and a blank bitmap.
      {"DefaultLayout", {0x80, 0x00, 0x40, 0x00, 0x00}, {}},
      {"BlankBitmap", {0x00, 0x00, 0x00, 0x00, 0x00}, {}},
      {"OtherForm", {0x00, 0xC5, 0xB0, 0x04, 0x04}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PackedHeader> header = ReadPackedHeader(c.bytes);
    ASSERT_EQ(header.has_value(), c.length.has_value());
    if (header) {
      EXPECT_EQ(header->unpacked_length, *c.length);
    }
  }
}

}  // namespace
}  // namespace pixtrate

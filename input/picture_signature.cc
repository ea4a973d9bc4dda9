// SPDX-License-Identifier: MIT
#include "input/picture_signature.h"

#include <string_view>

#include "input/reader_table.h"

namespace pixtrate {
namespace {

using std::literals::string_view_literals::operator""sv;

// A format's first bytes and, for the formats with a length between them,
// bytes further on. None can begin C text: each holds a byte that is no
// character of it, or letters that no declaration or comment starts with.
struct Signature {
  std::string_view reader;  // the reader table row's key, its first suffix
  std::string_view start;
  size_t later_at = 0;
  std::string_view later = {};
};

constexpr Signature kSignatures[] = {
    // "BM" alone could start a word; its reserved fields are 0 in every
    // writer's files.
    {"bmp", "BM"sv, 6, "\0\0\0\0"sv},
    {"ico", "\0\0\1\0"sv},
    {"j2k", "\xFF\x4F\xFF\x51"sv},
    {"jp2", "\0\0\0\x0CjP  \r\n\x87\n"sv},
    {"jpg", "\xFF\xD8\xFF"sv},
    {"png", "\x89PNG\r\n\x1A\n"sv},
    {"tiff", "II*\0"sv},
    {"tiff", "MM\0*"sv},
    {"tiff", "II+\0"sv},  // BigTIFF
    {"tiff", "MM\0+"sv},
    {"gif", "GIF87a"sv},
    {"gif", "GIF89a"sv},
    {"webp", "RIFF"sv, 8, "WEBP"sv},
};

consteval bool FitTheLeadingBytes() {
  for (const Signature& signature : kSignatures) {
    if (signature.start.size() > kSignatureBytes ||
        signature.later_at + signature.later.size() > kSignatureBytes) {
      return false;
    }
  }
  return true;
}
static_assert(FitTheLeadingBytes(), "kSignatureBytes is too small");

bool Holds(std::span<const uint8_t> bytes, size_t at, std::string_view part) {
  if (bytes.size() < at + part.size()) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    if (bytes[at + i] != static_cast<uint8_t>(part[i])) return false;
  }
  return true;
}

}  // namespace

const ImageDecoder* PictureBySignature(std::span<const uint8_t> leading) {
  for (const Signature& signature : kSignatures) {
    if (Holds(leading, 0, signature.start) &&
        (signature.later.empty() ||
         Holds(leading, signature.later_at, signature.later))) {
      return FindReader(signature.reader);
    }
  }
  return nullptr;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/pack/packed_array.h"

#include <algorithm>
#include <bit>
#include <string>

#include "core/pack/packed_tokens.h"

namespace pixtrate {
namespace {

// 0x00 0xC5: no array in the default layout begins so (its width is below
// 32768, so its second byte is below 0x80), nor a sprite (width 0).
constexpr uint8_t kSignature[2] = {0x00, 0xC5};
// The form byte: 0xA0, plus 1 for a stored body, plus 2 for a 32-bit
// length.
constexpr uint8_t kForm = 0xA0;
// The two flags combine freely with kForm, giving 0xA0 to 0xA3: 0xA3 is a stored body with a
// 32-bit length.
constexpr uint8_t kStoredForm = 0x01;
constexpr uint8_t kLongForm = 0x02;
// Two signature bytes and the form byte, then a length of two bytes here or four in the long
// header.
constexpr size_t kShortHeader = 5;
constexpr size_t kLongHeader = 7;

// Writes the length low byte first, as ReadHeader expects: 300 becomes 0x2C, 0x01. A length of
// 65535 still fits the short header; 65536 takes the long one.
std::vector<uint8_t> Header(uint64_t length, bool stored) {
  const bool long_length = length > 0xFFFF;
  std::vector<uint8_t> header = {
      kSignature[0], kSignature[1],
      static_cast<uint8_t>(kForm | (stored ? kStoredForm : 0) |
                           (long_length ? kLongForm : 0))};
  for (int k = 0; k < (long_length ? 4 : 2); ++k) {
    header.push_back(static_cast<uint8_t>(length >> (8 * k)));
  }
  return header;
}

// Control bits go into a byte of their own, taken in the stream when the
// previous one is full, most significant bit first; the literal bytes of a
// token follow its control bits.
class StreamWriter {
 public:
  explicit StreamWriter(std::vector<uint8_t>& out) : out_(out) {}

  // The current control byte is remembered by index, not by pointer, because appending may move
  // the vector's storage. Literal bytes may already follow it while its lower bits are still being
  // filled in. Bits left over at the end stay 0, which StreamReader checks.
  void Bit(bool bit) {
    if (mask_ == 0) {
      control_ = out_.size();
      out_.push_back(0);
      mask_ = 0x80;
    }
    if (bit) out_[control_] |= mask_;
    mask_ >>= 1;
  }

  // 1, then for each further binary digit from the top: a 1 and the digit;
  // then a 0.
  void Number(uint64_t number) {
    // The top binary digit is implied, so 5 (binary 101) is written 1 0, 1 1, 0, and 1 is a single
    // 0 bit. The number must be at least 1: 0 would come out the same as 1.
    for (int k = static_cast<int>(std::bit_width(number)) - 2; k >= 0; --k) {
      Bit(true);
      Bit((number >> k) & 1);
    }
    Bit(false);
  }

  void Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }

 private:
  std::vector<uint8_t>& out_;
  size_t control_ = 0;
  uint8_t mask_ = 0;
};

// Reads a body, refusing anything but one whole stream of `length` bytes.
class StreamReader {
 public:
  StreamReader(std::span<const uint8_t> body, uint64_t length,
               std::vector<uint8_t>& out)
      : body_(body), length_(length), out_(out) {}

  // Decodes tokens until length_ bytes are out; out_ must start empty. A leading 1 is a copy with
  // a new distance. A leading 0 means literals, except right after literals, where it means a copy
  // from the last distance used. kFirstDistance serves a repeat that comes before any new
  // distance.
  bool Run(std::string* problem) {
    uint64_t distance = kFirstDistance;
    bool after_literals = false;
    while (out_.size() < length_) {
      bool fresh = false;
      uint64_t count;
      if (!Bit(fresh, problem) || !Number(count, problem)) return false;
      if (fresh) {
        const uint64_t high = count;
        if (high > kMaxDistanceHigh) {
          *problem = "corrupt: a distance above " +
                     std::to_string(kMaxDistance) + " at byte " +
                     std::to_string(out_.size());
          return false;
        }
        if (!Number(count, problem)) return false;
        // The writer stores a copy's count less 1, so a copy with a new distance is at least 2
        // bytes long.
        ++count;
        // Undoes the writer's split: the high part was stored plus 1, the low bits follow the
        // count, and the final increment restores the 1 taken from the distance. Distance 1 is
        // thus a high part of 1 with all low bits 0.
        distance = (high - 1) << kDistanceLowBits;
        for (int k = kDistanceLowBits - 1; k >= 0; --k) {
          bool bit = false;
          if (!Bit(bit, problem)) return false;
          distance |= uint64_t{bit} << k;
        }
        ++distance;
      }
      // Compared by subtraction, which cannot wrap because the loop holds out_.size() below
      // length_; adding the count to the size is not needed.
      if (count > length_ - out_.size()) {
        *problem = "corrupt: a token of " + std::to_string(count) +
                   " bytes at byte " + std::to_string(out_.size()) +
                   " goes past the unpacked length " + std::to_string(length_);
        return false;
      }
      if (!fresh && !after_literals) {
        // Literals start at next_, just past the control byte in use; its unread bits stay in
        // bits_ for the next token.
        if (count > body_.size() - next_) return Truncated(problem);
        Grow(count);
        out_.insert(out_.end(), body_.begin() + static_cast<ptrdiff_t>(next_),
                    body_.begin() + static_cast<ptrdiff_t>(next_ + count));
        next_ += count;
        after_literals = true;
        continue;
      }
      if (distance > out_.size()) {
        *problem = "corrupt: a copy from " + std::to_string(distance) +
                   " bytes back at byte " + std::to_string(out_.size());
        return false;
      }
      Grow(count);
      // One byte at a time: the copy may overlap the bytes it writes.
      for (size_t from = out_.size() - distance; count != 0; --count) {
        // Reading by index stays valid as the vector grows. With distance 1 and count 4, the last
        // byte is written four more times.
        out_.push_back(out_[from++]);
      }
      after_literals = false;
    }
    if (next_ != body_.size()) {
      *problem = std::to_string(body_.size() - next_) +
                 " bytes after the end of the stream";
      return false;
    }
    // mask_ marks the last bit read, so mask_ - 1 covers those below it: at 0x20 the five bits of
    // 0x1F must be 0. With no control byte read, mask_ is 1 and nothing is tested.
    if ((bits_ & (mask_ - 1)) != 0) {
      *problem = "corrupt: unused control bits are not 0";
      return false;
    }
    return true;
  }

 private:
  bool Truncated(std::string* problem) {
    *problem = "truncated: the stream ends after " +
               std::to_string(out_.size()) + " of " + std::to_string(length_) +
               " bytes";
    return false;
  }

  // Shifts before reading, so mask_ stays on the bit just read. It starts at 1, which makes the
  // first call load a byte.
  bool Bit(bool& bit, std::string* problem) {
    mask_ >>= 1;
    if (mask_ == 0) {
      if (next_ == body_.size()) return Truncated(problem);
      bits_ = body_[next_++];
      mask_ = 0x80;
    }
    bit = (bits_ & mask_) != 0;
    return true;
  }

  // Starts from the implied top digit and appends one digit for each leading 1: the bits 1 0 1 1 0
  // give 1, 2, then 5. The result is at least 1.
  bool Number(uint64_t& number, std::string* problem) {
    number = 1;
    for (;;) {
      bool more = false;
      bool digit = false;
      if (!Bit(more, problem)) return false;
      if (!more) return true;
      if (!Bit(digit, problem)) return false;
      // Every count and distance is below 2^33.
      if (number >> 32 != 0) {
        *problem = "corrupt: a number of more than 33 bits";
        return false;
      }
      number = number << 1 | uint64_t{digit};
    }
  }

  // Room for `count` more bytes, never beyond the header's length: a stream
  // that claims much and holds little allocates little.
  void Grow(uint64_t count) {
    // Doubling the capacity keeps the number of moves low when many short tokens follow one
    // another.
    const uint64_t needed = out_.size() + count;
    if (needed <= out_.capacity()) return;
    out_.reserve(static_cast<size_t>(
        std::min(length_, std::max<uint64_t>(needed, 2 * out_.capacity()))));
  }

  std::span<const uint8_t> body_;
  uint64_t length_;
  std::vector<uint8_t>& out_;
  size_t next_ = 0;
  uint8_t bits_ = 0;
  uint8_t mask_ = 1;
};

// Fills the header field by field, so its contents count only when this returns true. The body is
// not examined.
bool ReadHeader(std::span<const uint8_t> bytes, PackedHeader& header,
                std::string* problem) {
  if (bytes.size() < 3 || bytes[0] != kSignature[0] ||
      bytes[1] != kSignature[1]) {
    *problem = "not a packed array (it does not begin with 0x00, 0xC5)";
    return false;
  }
  const uint8_t form = bytes[2];
  if ((form & ~(kStoredForm | kLongForm)) != kForm) {
    *problem = "unknown packed form " + std::to_string(form);
    return false;
  }
  header.stored = (form & kStoredForm) != 0;
  header.header_length = (form & kLongForm) ? kLongHeader : kShortHeader;
  if (bytes.size() < header.header_length) {
    *problem = "truncated: the header ends early";
    return false;
  }
  header.unpacked_length = 0;
  // Goes from the last header byte down to byte 3, as the length is stored low byte first: 0x2C,
  // 0x01 gives 1 x 256 + 44 = 300.
  for (size_t k = header.header_length; k-- > 3;) {
    header.unpacked_length = header.unpacked_length << 8 | bytes[k];
  }
  // Checked before Unpack makes room for any output, since a 32-bit field can claim far more than
  // the bytes at hand.
  if (header.unpacked_length > kMaxUnpackedLength) {
    *problem = "unpacked length " + std::to_string(header.unpacked_length) +
               " is above the limit of " + std::to_string(kMaxUnpackedLength) +
               " bytes";
    return false;
  }
  return true;
}

}  // namespace

std::optional<PackedHeader> ReadPackedHeader(std::span<const uint8_t> bytes) {
  PackedHeader header;
  std::string problem;
  if (!ReadHeader(bytes, header, &problem)) return std::nullopt;
  return header;
}

std::vector<uint8_t> Pack(std::span<const uint8_t> raw) {
  // An empty result means the input is too long; packing an empty array still yields a header.
  if (raw.size() > kMaxUnpackedLength) return {};
  std::vector<uint8_t> packed = Header(raw.size(), false);
  const size_t header_length = packed.size();
  // Room for what packing may take before it stops paying, so that the
  // stream is not copied as it grows.
  packed.reserve(header_length + raw.size() + 16);
  StreamWriter writer(packed);
  size_t next = 0;
  bool pays = true;
  ChoosePackedTokens(raw, [&](std::span<const PackedToken> tokens) {
    for (const PackedToken& token : tokens) {
      switch (token.kind) {
        case PackedTokenKind::kLiterals:
          writer.Bit(false);
          writer.Number(token.count);
          writer.Bytes(raw.subspan(next, token.count));
          break;
        case PackedTokenKind::kRepeat:
          // Starts with the same 0 bit as literals. The reader tells them apart by the token
          // before, so a repeat must directly follow literals, and two literal runs must not be
          // adjacent.
          writer.Bit(false);
          writer.Number(token.count);
          break;
        case PackedTokenKind::kCopy: {
          const uint64_t back = token.distance - 1;
          // The distance is split into a high part, stored plus 1 because Number cannot hold 0,
          // and kDistanceLowBits plain bits after the count. The reader takes the parts in this
          // order. The count must be at least 2.
          writer.Bit(true);
          writer.Number((back >> kDistanceLowBits) + 1);
          writer.Number(token.count - 1);
          for (int k = kDistanceLowBits - 1; k >= 0; --k) {
            writer.Bit((back >> k) & 1);
          }
          break;
        }
      }
      // Copies and repeats stand for input bytes too, so each kind of token moves the position on.
      next += token.count;
    }
    // A tie does not pay: 100 input bytes need a body of at most 99. Headers are left out, as both
    // forms have the same length.
    pays = packed.size() - header_length < raw.size();
    return pays;
  });
  if (!pays) {
    // Replaces whatever was written of the stream, so the result exceeds the input by no more than
    // the header.
    packed = Header(raw.size(), true);
    packed.insert(packed.end(), raw.begin(), raw.end());
  }
  packed.shrink_to_fit();
  return packed;
}

// raw is cleared first, so packed must not view its storage. On failure raw is left empty and
// problem says why; on success problem is untouched.
bool Unpack(std::span<const uint8_t> packed, std::vector<uint8_t>* raw,
            std::string* problem) {
  raw->clear();
  PackedHeader header;
  if (!ReadHeader(packed, header, problem)) return false;
  const std::span<const uint8_t> body = packed.subspan(header.header_length);
  if (header.stored) {
    if (body.size() != header.unpacked_length) {
      *problem = body.size() < header.unpacked_length
                     ? "truncated: " + std::to_string(body.size()) + " of " +
                           std::to_string(header.unpacked_length) +
                           " stored bytes"
                     : std::to_string(body.size() - header.unpacked_length) +
                           " bytes after the stored bytes";
      return false;
    }
    raw->assign(body.begin(), body.end());
    return true;
  }
  if (!StreamReader(body, header.unpacked_length, *raw).Run(problem)) {
    // Bytes decoded before the fault are dropped, so that a caller does not take a partial array
    // for a whole one.
    raw->clear();
    raw->shrink_to_fit();
    return false;
  }
  return true;
}

}  // namespace pixtrate

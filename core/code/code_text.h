// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_CODE_CODE_TEXT_H_
#define PIXTRATE_CORE_CODE_CODE_TEXT_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/options/output_options.h"

namespace pixtrate {

// Receives the code text piece by piece, in order; false stops the writing.
using TextSink = std::function<bool(std::string_view piece)>;

// The code text: C source of single-byte characters with CR LF line ends.
// Entries are " 0xNN," (or " 0xNNNN," for 16-bit arrays), eleven to a line,
// the last one without its comma. Sizes go into the array itself (on a line
// of their own before the entries) or into '#define NAME_width W' and
// '#define NAME_height H' lines before it.
//
// The writer sizes itself by what it is given and hands the text on in
// pieces of about 64 KiB, or keeps it whole when it has no sink.
class CodeTextWriter {
 public:
  // Without a sink the text is kept; Take() hands it over.
  explicit CodeTextWriter(TextSink sink = nullptr);

  // Plain text, such as a line of the header.
  void Put(std::string_view text);
  // The size defines of an array or of a picture's planes.
  void SizeDefines(std::string_view name, int width, int height);
  // One array: `bytes` as it lies in memory (16-bit entries little-endian),
  // its first `size_entries` entries on a line of their own. `attribute`
  // goes after the brackets (" PROGMEM", where a library's own files put
  // it).
  void Array(std::string_view declaration, std::string_view name,
             std::span<const uint8_t> bytes, int entry_bits,
             size_t size_entries, std::string_view attribute = {});
  // A table of the addresses of arrays, one name a line: `declaration` is
  // what comes before the name ("static const uint8_t *const"), `storage`
  // adds PROGMEM after the brackets.
  void AddressTable(std::string_view declaration, Storage storage,
                    std::string_view name,
                    const std::vector<std::string>& arrays);
  // An array of numbers in decimal, eleven to a line.
  void Numbers(std::string_view declaration, std::string_view name,
               const std::vector<unsigned>& values);
  // Hands on what is left; false when the sink refused a piece.
  bool Finish();
  std::string Take() { return std::move(text_); }

 private:
  void Flush(bool always);

  TextSink sink_;
  std::string text_;
  bool ok_ = true;
};

// "static const uint8_t PROGMEM" and its kin: what comes before the name.
std::string Declaration(Storage storage, int entry_bits);

// The X bitmap form (an .xbm file): 'static unsigned char NAME_bits[]'.
inline constexpr std::string_view kXbmDeclaration = "static unsigned char";

// What --header puts before the arrays and after them: the include guard
// and the headers that declare uint8_t and PROGMEM.
std::string HeaderStart(std::string_view guard, Storage storage);
std::string HeaderEnd(std::string_view guard);

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_CODE_CODE_TEXT_H_

// SPDX-License-Identifier: MIT
#include "core/code/code_tables.h"

#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {
namespace {

// What a table of the picture's arrays holds: pointers to their entries,
// bytes (packed arrays are bytes too) or 16-bit words.
std::string PointerDeclaration(const OutputOptions& options) {
  const bool words = !options.pack && LayoutOf(options.layout).entry_bits == 16;
  // The const after the star makes the table itself constant, which avr-gcc requires once
  // AddressTable adds PROGMEM.
  return words ? "static const uint16_t *const" : "static const uint8_t *const";
}

// An empty suffix adds no underscore, so a plane with an empty name leaves the base as it is.
std::string Suffixed(std::string_view base, std::string_view suffix) {
  std::string name(base);
  if (!suffix.empty()) name.append("_").append(suffix);
  return name;
}

void Define(std::string_view name, size_t value, CodeTextWriter& out) {
  std::string line = "#define ";
  line.append(name).append(" ").append(std::to_string(value)).append("\r\n");
  out.Put(line);
}

}  // namespace

std::string FrameName(std::string_view name, int index) {
  return Suffixed(name, std::to_string(index));
}

// The tables refer to the frame arrays by name only, so those must already be declared under the
// same names. The frame count is the number of delays, so there must be one delay per frame.
void WriteFrameTables(const OutputOptions& options,
                      const std::vector<unsigned>& delays_ms,
                      CodeTextWriter& out) {
  const FormatRow& format = FormatOf(options.format);
  Define(options.name + "_frame_count", delays_ms.size(), out);
  for (int p = 0; p < format.Planes(); ++p) {
    std::vector<std::string> frames;
    for (size_t i = 0; i < delays_ms.size(); ++i) {
      // The index comes before the plane: with NAME "cat", two delays and a plane "black",
      // cat_frames_black lists cat_0_black and cat_1_black.
      frames.push_back(Suffixed(FrameName(options.name, static_cast<int>(i)),
                                format.PlaneName(p)));
    }
    out.AddressTable(PointerDeclaration(options), options.storage,
                     Suffixed(options.name + "_frames", format.PlaneName(p)),
                     frames);
  }
  // Numbers prints each delay unchanged, so values must stay within 65535 to fit the uint16_t
  // entries.
  out.Numbers(Declaration(options.storage, 16), options.name + "_delays_ms",
              delays_ms);
}

// One pointer type serves the whole table, so every picture must have been written with the same
// layout and packing. `options.name` plays no part here.
void WritePictureTable(const OutputOptions& options, std::string_view table,
                       const std::vector<std::string>& picture_names,
                       CodeTextWriter& out) {
  const FormatRow& format = FormatOf(options.format);
  Define(std::string(table) + "_count", picture_names.size(), out);
  for (int p = 0; p < format.Planes(); ++p) {
    std::vector<std::string> arrays;
    for (const std::string& name : picture_names) {
      // Each plane's table keeps the order of `picture_names`, so one index selects the same
      // picture in all of them.
      arrays.push_back(Suffixed(name, format.PlaneName(p)));
    }
    out.AddressTable(PointerDeclaration(options), options.storage,
                     Suffixed(table, format.PlaneName(p)), arrays);
  }
}

}  // namespace pixtrate

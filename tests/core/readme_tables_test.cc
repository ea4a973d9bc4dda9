// SPDX-License-Identifier: MIT
// The README's tables of pixel formats and layouts are the tables the
// program uses: a row added, renamed or given other layouts in the code
// must show there too. Run: ctest -R ReadmeTables
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/code/array_layouts.h"
#include "core/convert/pixel_formats.h"

namespace pixtrate {
namespace {

// The rows of the Markdown table whose head line starts with `head`.
std::vector<std::string> TableRows(const std::string& head) {
  std::ifstream in(std::string(PIXTRATE_SOURCE_DIR) + "/README.md");
  std::vector<std::string> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(head)) {
      inside = true;
      std::getline(in, line);  // the rule under the head
      continue;
    }
    if (!inside) continue;
    if (!line.starts_with("| ")) break;
    rows.push_back(line);
  }
  return rows;
}

// Appended: GCC 12 warns falsely (-Wrestrict) about "`" + word + "`".
std::string Code(std::string_view word) {
  std::string code = "`";
  return code.append(word).append("`");
}

TEST(ReadmeTablesTest, FormatsTableIsTheFormatTable) {
  std::vector<std::string> expected;
  for (const FormatRow& format : FormatTable()) {
    std::string layouts;
    for (BitLayout layout : format.Layouts()) {
      layouts += (layouts.empty() ? "" : ", ") + Code(NameOf(layout));
    }
    const std::string bits = format.kind == FormatKind::kPlanes
                                 ? "2 × 1"
                                 : std::to_string(format.bits);
    expected.push_back("| " + Code(format.name) + " | " + bits + " | " +
                       layouts + " | " + std::string(format.help) + " |");
  }
  EXPECT_EQ(TableRows("| Format | Bits a pixel |"), expected);
}

TEST(ReadmeTablesTest, LayoutsTableIsTheLayoutTable) {
  std::vector<std::string> expected;
  for (const LayoutRow& layout : LayoutTable()) {
    const std::string size =
        layout.size_bytes == 4   ? "width, height: 16 bits each"
        : layout.size_bytes == 2 ? "width, height: a byte each"
                                 : "none: `#define` lines";
    expected.push_back("| " + Code(layout.name) + " | " + size + " | " +
                       (layout.entry_bits == 16 ? "16-bit words" : "bytes") +
                       " | " + std::string(layout.help) + " |");
  }
  EXPECT_EQ(TableRows("| Layout | Size in the array |"), expected);
}

}  // namespace
}  // namespace pixtrate

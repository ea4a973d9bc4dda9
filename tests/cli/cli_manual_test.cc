// SPDX-License-Identifier: MIT
// The manual page's lists of values name the tables' rows in the tables'
// order: pixel formats, dithering methods, backgrounds, layouts, storages,
// turns, fits and alignments, and the font formats and layouts; and it marks
// the methods that some formats refuse as the format table refuses them. A new
// row that the page misses fails here. Run: ctest -R CliManual
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/code/array_layouts.h"
#include "core/convert/dither_methods.h"
#include "core/convert/pixel_formats.h"
#include "core/font/font_layouts.h"
#include "core/image/turn.h"
#include "core/resample/fit.h"

namespace pixtrate {
namespace {

std::string ManualPage() {
  std::ifstream in(std::string(PIXTRATE_SOURCE_DIR) +
                   "/packaging/pixtrate-cli.1.in");
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_replace(text.str(), std::regex("\\\\-"), "-");
}

template <typename Row>
std::vector<std::string> NamesOf(std::span<const Row> rows) {
  std::vector<std::string> names;
  for (const Row& row : rows) names.emplace_back(row.name);
  return names;
}

// ".BR --format " mono" | grey2 | grey4": the values after the option.
std::vector<std::string> Alternatives(const std::string& page,
                                      const std::string& option) {
  std::smatch line;
  if (!std::regex_search(page, line,
                         std::regex("\n\\.BR " + option + " \"([^\n]*)\n"))) {
    return {"(no .BR " + option + ")"};
  }
  std::vector<std::string> names;
  std::istringstream list(
      std::regex_replace(line[1].str(), std::regex("[\" ]"), ""));
  for (std::string name; std::getline(list, name, '|');) names.push_back(name);
  return names;
}

// The paragraph of an option: from its line to the next .TP or .SS.
std::string Paragraph(const std::string& page, const std::string& head) {
  const size_t start = page.find("\n" + head + "\n");
  if (start == std::string::npos) return "(no " + head + ")";
  const size_t end =
      std::min(page.find("\n.TP", start + 1), page.find("\n.SS", start + 1));
  return page.substr(start + 1 + head.size(), end - start - head.size() - 1);
}

// The words set in bold at the start of lines (".B word" or ".BR word ,"),
// in order: a list written as prose.
std::vector<std::string> BoldWords(const std::string& text,
                                   const std::string& marker) {
  std::vector<std::string> words;
  const std::regex bold("\n" + marker + " ([^ \n]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), bold), end; it != end;
       ++it) {
    words.push_back((*it)[1].str());
  }
  return words;
}

TEST(CliManualTest, ValueListsNameEveryRowInOrder) {
  const std::string page = ManualPage();
  const struct {
    std::string option;
    std::vector<std::string> rows;
  } lists[] = {
      {"--format", NamesOf(FormatTable())},
      {"--dither", NamesOf(DitherTable())},
      {"--background", NamesOf(BackgroundTable())},
      {"--layout", NamesOf(LayoutTable())},
      {"--storage", NamesOf(StorageTable())},
      {"--rotate", NamesOf(RotationTable())},
      {"--mirror", NamesOf(MirrorTable())},
      {"--fit", NamesOf(FitTable())},
      {"--align", NamesOf(AlignTable())},
  };
  for (const auto& list : lists) {
    EXPECT_EQ(Alternatives(page, list.option), list.rows) << list.option;
  }
  // Each layout has a paragraph of its own under --layout.
  const std::string layouts = page.substr(page.find("\n.BR --layout \""));
  EXPECT_EQ(BoldWords(layouts.substr(0, layouts.find("\n.RE")), "\\.TP\n\\.B"),
            NamesOf(LayoutTable()));
  // The font section lists its formats and layouts in prose.
  const std::string fonts = page.substr(page.find(".SS Font options"));
  EXPECT_EQ(BoldWords(Paragraph(fonts, ".BI --format \" F\""), "\\.BR?"),
            NamesOf(FontFormatTable()));
  EXPECT_EQ(BoldWords(Paragraph(fonts, ".BI --layout \" L\""), "\\.BR?"),
            NamesOf(FontLayoutTable()));
}

// A method that some formats refuse, and --invert, are marked "(not for
// the planes formats)", and those are the formats that refuse them.
TEST(CliManualTest, RefusalsAreTheFormatTables) {
  std::vector<std::string> planes, no_invert;
  for (const FormatRow& format : FormatTable()) {
    if (format.kind == FormatKind::kPlanes) planes.emplace_back(format.name);
    if (!format.takes_invert) no_invert.emplace_back(format.name);
  }
  const std::string page = ManualPage();
  EXPECT_EQ(no_invert, planes);
  EXPECT_NE(std::regex_replace(Paragraph(page, ".B --invert"),
                               std::regex("\\s+"), " ")
                .find("(not for the planes formats)"),
            std::string::npos);
  const std::string dither_line = page.substr(page.find("\n.BR --dither ") + 1);
  const std::string paragraph =
      Paragraph(page, dither_line.substr(0, dither_line.find('\n')));
  for (const DitherRow& dither : DitherTable()) {
    std::vector<std::string> refusing;
    for (const FormatRow& format : FormatTable()) {
      if (!format.Takes(dither.value)) refusing.emplace_back(format.name);
    }
    const size_t at = paragraph.find("\n.B " + std::string(dither.name) + "\n");
    if (refusing.empty()) {
      EXPECT_TRUE(at == std::string::npos ||
                  paragraph.substr(at, paragraph.find("\n.B", at + 1) - at)
                          .find("not for") == std::string::npos)
          << dither.name;
      continue;
    }
    EXPECT_EQ(refusing, planes) << dither.name;
    ASSERT_NE(at, std::string::npos) << dither.name;
    const std::string sentence = std::regex_replace(
        paragraph.substr(
            at, paragraph.find("\n.", at + 1 + dither.name.size() + 4) - at),
        std::regex("\\s+"), " ");
    EXPECT_NE(sentence.find("(not for the planes formats)"), std::string::npos)
        << sentence;
  }
}

}  // namespace
}  // namespace pixtrate

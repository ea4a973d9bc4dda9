// SPDX-License-Identifier: MIT
// Every list of formats outside the reader table names the table's rows, in
// the table's order: the desktop entry's and the AppStream metadata's MIME
// types, the manual pages, the README and the fuzz targets. The open
// dialog's filter and the CLI's usage are made from the table itself. A new row
// that some list misses fails here. Run: ctest -R FormatLists
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "input/reader_table.h"
#include "tests/input/test_support.h"

namespace pixtrate::testing {
namespace {

std::string SourceText(const std::string& path) {
  std::ifstream in(std::string(PIXTRATE_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const ImageDecoder* row : ReaderTable()) names.emplace_back(row->name);
  return names;
}

std::vector<std::string> AllWords(std::string_view(ImageDecoder::*field)) {
  std::vector<std::string> words;
  for (const ImageDecoder* row : ReaderTable()) {
    for (std::string_view word : Words(row->*field)) words.emplace_back(word);
  }
  return words;
}

// The items of the list that runs from `before` to `after` in `text`,
// written as prose: "A, B, C and D" (or "or D"), over any line breaks.
std::vector<std::string> ProseList(std::string text, const std::string& before,
                                   const std::string& after) {
  text = std::regex_replace(text, std::regex("\\s+"), " ");
  const size_t start = text.find(before);
  if (start == std::string::npos) return {"(no '" + before + "')"};
  const size_t end = text.find(after, start + before.size());
  if (end == std::string::npos) return {"(no '" + after + "')"};
  std::string list =
      text.substr(start + before.size(), end - start - before.size());
  list = std::regex_replace(list, std::regex(",? (and|or) "), ", ");
  std::vector<std::string> items;
  size_t at = 0;
  for (size_t comma; (comma = list.find(", ", at)) != std::string::npos;
       at = comma + 2) {
    items.push_back(list.substr(at, comma - at));
  }
  items.push_back(list.substr(at));
  return items;
}

// Every element's content, in order.
std::vector<std::string> Elements(const std::string& text,
                                  const std::string& tag) {
  std::vector<std::string> found;
  const std::regex element("<" + tag + ">([^<]*)</" + tag + ">");
  for (std::sregex_iterator it(text.begin(), text.end(), element), end;
       it != end; ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

TEST(FormatListsTest, ProseListsNameEveryRowInOrder) {
  const std::string cli_page = SourceText("packaging/pixtrate-cli.1.in");
  const std::string window_page = SourceText("packaging/pixtrate.1.in");
  const std::string metainfo = SourceText("packaging/pixtrate.metainfo.xml.in");
  const std::string readme = SourceText("README.md");
  const struct {
    std::string_view where;
    std::vector<std::string> items;
  } lists[] = {
      {"pixtrate-cli(1)", ProseList(cli_page, "It reads ", " pictures")},
      {"pixtrate(1)", ProseList(window_page, "Opens a ", " picture")},
      {"the AppStream description", ProseList(metainfo, "Load a ", " picture")},
      {"the README's package list",
       ProseList(readme, "\"Open with\" for ", " files")},
      {"the README's readers", ProseList(readme, "Every reader (", ")")},
  };
  for (const auto& list : lists) {
    EXPECT_EQ(list.items, Names()) << list.where;
  }
}

TEST(FormatListsTest, ReadmeTableHasARowForEachFormat) {
  const std::string readme = SourceText("README.md");
  std::vector<std::string> rows;
  std::istringstream lines(
      readme.substr(readme.find("| Format | What is read |")));
  std::string line;
  std::getline(lines, line);  // the head
  std::getline(lines, line);  // its rule
  while (std::getline(lines, line) && line.starts_with("| ")) {
    rows.push_back(line.substr(2, line.find(" |", 2) - 2));
  }
  EXPECT_EQ(rows, Names());
}

TEST(FormatListsTest, MimeTypesAreTheRowsTypes) {
  const std::string entry = SourceText("packaging/pixtrate.desktop.in");
  std::smatch line;
  ASSERT_TRUE(std::regex_search(entry, line, std::regex("\nMimeType=(.*)\n")));
  std::vector<std::string> desktop;
  std::istringstream types(line[1].str());
  for (std::string type; std::getline(types, type, ';');) {
    desktop.push_back(type);
  }
  const std::vector<std::string> expected = AllWords(&ImageDecoder::mime_types);
  EXPECT_EQ(desktop, expected) << "the desktop entry";
  EXPECT_EQ(
      Elements(SourceText("packaging/pixtrate.metainfo.xml.in"), "mediatype"),
      expected)
      << "the AppStream metadata";
}

// One fuzz target per row, named by its key, and each key finds its row.
TEST(FormatListsTest, EveryRowHasAFuzzTarget) {
  const std::string cmake = SourceText("fuzz/CMakeLists.txt");
  std::smatch list;
  ASSERT_TRUE(std::regex_search(
      cmake, list, std::regex("set\\(PIXTRATE_FUZZ_READERS ([^)]*)\\)")));
  std::vector<std::string> keys;
  std::istringstream words(list[1].str());
  for (std::string key; words >> key;) keys.push_back(key);
  std::vector<std::string> expected;
  for (const ImageDecoder* row : ReaderTable()) {
    const std::string_view key = Words(row->suffixes).front();
    expected.emplace_back(key);
    EXPECT_EQ(FindReader(key), row) << key;
  }
  EXPECT_EQ(keys, expected);
}

// Each row's facts are filled in, and no suffix or MIME type belongs to
// two rows.
TEST(FormatListsTest, RowsAreComplete) {
  std::set<std::string> suffixes, types;
  for (const ImageDecoder* row : ReaderTable()) {
    EXPECT_FALSE(row->name.empty());
    EXPECT_FALSE(row->description.empty()) << row->name;
    EXPECT_NE(row->operations, nullptr) << row->name;
    for (const std::string& list :
         {std::string(row->suffixes), std::string(row->mime_types)}) {
      EXPECT_FALSE(Words(list).empty()) << row->name;
    }
    for (std::string_view s : Words(row->suffixes)) {
      EXPECT_TRUE(suffixes.emplace(s).second) << s;
      EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) {
        return std::islower(c) || std::isdigit(c);
      })) << s;
    }
    for (std::string_view t : Words(row->mime_types)) {
      EXPECT_TRUE(types.emplace(t).second) << t;
      EXPECT_TRUE(t.starts_with("image/")) << t;
    }
  }
  EXPECT_TRUE(kGifReaderRow.HasFrames());
  EXPECT_TRUE(kWebpReaderRow.HasFrames());
  EXPECT_FALSE(kPngReaderRow.HasFrames());
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
// The option rows against what the program does with them: the usage shows
// every row with its help line and no option that is not a row, and each
// row is the one the parsers find for every command it names, and for no
// other. Run: ctest -R CliOptionRows
#include "app/cli_option_rows.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <vector>

#include "app/cli_command_line.h"
#include "app/cli_font_options.h"
#include "app/cli_usage.h"

namespace pixtrate {
namespace {

constexpr CliCommand kCommands[] = {CliCommand::kHelp,   CliCommand::kConvert,
                                    CliCommand::kInfo,   CliCommand::kDecode,
                                    CliCommand::kRead,   CliCommand::kFont,
                                    CliCommand::kVersion};

std::string OneSpaced(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::vector<std::string_view> SpellingsOf(const CliOptionRow& row) {
  std::vector<std::string_view> names{row.long_name};
  if (!row.short_name.empty()) names.push_back(row.short_name);
  return names;
}

TEST(CliOptionRowsTest, UsageShowsEveryRowWithItsHelpLine) {
  const std::string usage = OneSpaced(CliUsage());
  for (const CliOptionRow& row : CliOptionTable()) {
    std::string shown(" ");
    shown.append(row.Spelling()).append(" ").append(OneSpaced(row.help.Text()));
    EXPECT_NE(usage.find(shown), std::string::npos) << row.Spelling();
  }
}

TEST(CliOptionRowsTest, EveryOptionTheUsageNamesIsARow) {
  std::set<std::string> spelled;
  for (const CliOptionRow& row : CliOptionTable()) {
    for (std::string_view name : SpellingsOf(row)) spelled.emplace(name);
  }
  const std::string usage = CliUsage();
  const std::regex option("(^|[\\s(\\[/])(--?[A-Za-z][A-Za-z0-9-]*)");
  int named = 0;
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end;
       it != end; ++it, ++named) {
    EXPECT_TRUE(spelled.contains((*it)[2].str())) << (*it)[2].str();
  }
  EXPECT_GT(named, static_cast<int>(CliOptionTable().size()));
}

// What parsing `option` (and a value, when it takes one) for `command`
// says: empty, the command asked for, or the error.
std::string Parsed(CliCommand command, std::string_view option,
                   const CliOptionRow& row) {
  std::vector<std::string> words;
  if (command != CliCommand::kHelp && command != CliCommand::kVersion) {
    if (command != CliCommand::kFont) words.emplace_back(CommandName(command));
    words.emplace_back("input");
  }
  words.emplace_back(option);
  if (!row.value.empty()) words.emplace_back("1");
  std::vector<const char*> args;
  for (const std::string& word : words) args.push_back(word.c_str());
  std::string error;
  if (command == CliCommand::kFont) {
    ParseFontOptions(args, &error);
    return error;
  }
  const std::optional<CliOptions> options = ParseCliOptions(args, &error);
  if (options && options->command != command) return "another command";
  return error;
}

// A row that an earlier row of the same spelling hides, or that no command
// takes, is handled by nobody.
TEST(CliOptionRowsTest, EachRowIsTheOneItsCommandsFind) {
  for (const CliOptionRow& row : CliOptionTable()) {
    EXPECT_NE(row.commands, 0u) << row.long_name;
    // --help and --version are answered wherever they stand.
    const bool at_once =
        row.Takes(CliCommand::kHelp) || row.Takes(CliCommand::kVersion);
    for (const CliCommand command : kCommands) {
      for (std::string_view name : SpellingsOf(row)) {
        const CliOptionRow* found = OptionNamed(name, command);
        const std::string said = Parsed(command, name, row);
        if (row.Takes(command)) {
          EXPECT_EQ(found, &row) << name << " for " << CommandName(command);
          EXPECT_FALSE(said.starts_with("unknown option") ||
                       said == "another command")
              << name << " for " << CommandName(command) << ": " << said;
        } else if (!at_once && found == nullptr &&
                   !CommandName(command).empty()) {
          EXPECT_EQ(said, "unknown option '" + std::string(name) + "' for " +
                              std::string(CommandName(command)) +
                              " (see pixtrate-cli --help)");
        }
      }
    }
  }
}

}  // namespace
}  // namespace pixtrate

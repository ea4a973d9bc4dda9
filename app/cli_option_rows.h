// SPDX-License-Identifier: MIT
// The command line's options, one row each: how it is spelled, the value it
// takes, its help line, the commands that take it and what it does. The
// parsers of every command walk these rows with one loop, and the usage
// text is made from them.
#ifndef PIXTRATE_APP_CLI_OPTION_ROWS_H_
#define PIXTRATE_APP_CLI_OPTION_ROWS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/cli_options.h"

namespace pixtrate {

constexpr unsigned CommandBit(CliCommand command) {
  return 1u << static_cast<unsigned>(command);
}

// Ends the messages of errors that the usage text clears up.
inline constexpr char kSeeHelp[] = " (see pixtrate-cli --help)";

// The parts of the usage text that list options, in their order.
enum class UsageSection { kSize, kCode, kFont, kTurning, kDamaged, kOther };

// A help line: a text, or made when the usage is printed, for one that
// names a table's default or a limit of the program.
class HelpText {
 public:
  constexpr HelpText(const char* text) : text_(text) {}       // NOLINT
  constexpr HelpText(std::string (*make)()) : make_(make) {}  // NOLINT
  std::string Text() const {
    return make_ != nullptr ? make_() : std::string(text_);
  }

 private:
  std::string_view text_;
  std::string (*make_)() = nullptr;
};

// Applies an option's value; returns why the value is refused, or empty.
using ApplyOption = std::string (*)(CliOptions& options, std::string value);

struct CliOptionRow {
  std::string_view short_name;  // "-o", or empty
  std::string_view long_name;   // "--output"
  std::string_view value;       // what its value is called; empty for none
  HelpText help;
  // The lines under the help line that list its values, each with what it
  // is for; null when it has no list.
  std::string (*values)();
  UsageSection section;
  unsigned commands;  // CommandBit()s
  ApplyOption apply;

  bool Takes(CliCommand command) const {
    return (commands & CommandBit(command)) != 0;
  }
  // "-o, --output FILE", as the usage shows it.
  std::string Spelling() const;
};

std::span<const CliOptionRow> CliOptionTable();

// The row of the option spelled `name` that `command` takes, or null.
const CliOptionRow* OptionNamed(std::string_view name, CliCommand command);

// "convert", "font"...: how a command is spelled; empty for kHelp and
// kVersion, which options ask for.
std::string_view CommandName(CliCommand command);
std::optional<CliCommand> CommandNamed(std::string_view name);

// kVersion when an argument asks for the version, else kHelp when one asks
// for the help, wherever they stand; nullopt when none does.
std::optional<CliCommand> AskedAtOnce(std::span<const char* const> args);

// Applies the arguments after the command to `options` (already of that
// command): each option through its row, the others as inputs (several
// for convert, one for the others). False with a one-line `error` for an
// unknown option, a missing value, a refused value or an extra input.
bool ApplyArguments(std::span<const char* const> args, CliOptions& options,
                    std::string* error);

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_OPTION_ROWS_H_

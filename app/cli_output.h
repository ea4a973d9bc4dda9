// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_APP_CLI_OUTPUT_H_
#define PIXTRATE_APP_CLI_OUTPUT_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/fields/file_replacer.h"

namespace pixtrate {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// One line on standard error: "pixtrate-cli: FILE: REASON".
void Complain(std::string_view file, std::string_view reason);

// Where a command's result goes: the file named by -o, replaced only once
// every byte is written (a failed write leaves the old file as it was), or
// standard output. Failures keep the system's reason for the message.
class CliOutput {
 public:
  explicit CliOutput(const std::optional<std::string>& path) : path_(path) {}

  // Starts writing; false with error() when the file cannot be made.
  bool Open();
  // False once a write has failed; later calls only report it.
  bool Write(std::string_view bytes);
  // Puts the file in place, or flushes standard output.
  bool Commit();

  // "standard output" or the path given.
  std::string name() const { return path_.value_or("standard output"); }
  const std::string& error() const;

 private:
  std::optional<std::string> path_;
  FileReplacer file_;
  std::string stdout_error_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_APP_CLI_OUTPUT_H_

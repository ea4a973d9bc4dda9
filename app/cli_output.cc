// SPDX-License-Identifier: MIT
#include "app/cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pixtrate {

void Complain(std::string_view file, std::string_view reason) {
  std::fprintf(stderr, "pixtrate-cli: %.*s: %.*s\n",
               static_cast<int>(file.size()), file.data(),
               static_cast<int>(reason.size()), reason.data());
}

bool CliOutput::Open() { return !path_ || file_.Open(*path_); }

bool CliOutput::Write(std::string_view bytes) {
  if (path_) return file_.Write(bytes);
  if (!stdout_error_.empty()) return false;
  // Pieces come in tens of kilobytes at most, so no buffer of our own.
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      stdout_error_ = SystemErrorText(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool CliOutput::Commit() {
  if (path_) return file_.Commit();
  return stdout_error_.empty();
}

const std::string& CliOutput::error() const {
  return path_ ? file_.error() : stdout_error_;
}

}  // namespace pixtrate

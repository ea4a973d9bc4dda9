// SPDX-License-Identifier: MIT
#include "input/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pixtrate {

LoadFailure ReadWholeFile(const std::string& path, FileBytes* file) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LoadFailure::System(errno);
  struct stat info {};
  LoadFailure result = LoadFailure::kNone;
  if (fstat(fd, &info) != 0) {
    result = LoadFailure::System(errno);
  } else if (S_ISDIR(info.st_mode)) {
    // What reading it would say, as `read` does.
    result = LoadFailure::System(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    result = LoadFailure::kUnreadable;
  } else {
    const size_t size = static_cast<size_t>(info.st_size);
    if (!file->Allocate(size)) {
      result = LoadFailure::kNoMemory;
    } else {
      while (file->size < size) {
        const ssize_t got =
            read(fd, file->data() + file->size, size - file->size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          result = LoadFailure::System(errno);
          break;
        }
        if (got == 0) break;  // the file shrank: read what is there
        file->size += static_cast<size_t>(got);
      }
    }
  }
  close(fd);
  return result;
}

}  // namespace pixtrate

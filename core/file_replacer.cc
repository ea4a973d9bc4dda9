// SPDX-License-Identifier: MIT
#include "core/file_replacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pixtrate {
namespace {

// The file a path ends at: a symbolic link is followed, so that replacing
// the file leaves the link in place. A link to nowhere is replaced itself.
std::string ResolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a new file gets from open(): 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string SystemErrorText(int error_number) {
  char text[256];
  // The GNU strerror_r returns the text, which need not be in `text`.
  return strerror_r(error_number, text, sizeof text);
}

FileReplacer::~FileReplacer() { Abandon(); }

bool FileReplacer::Fail(int error_number) {
  if (error_.empty()) error_ = SystemErrorText(error_number);
  return false;
}

bool FileReplacer::Open(const std::string& path) {
  Abandon();
  error_.clear();
  buffered_ = 0;
  target_ = ResolvedTarget(path);

  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Fail(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe takes the bytes as they come; nothing to replace.
    fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0 || Fail(errno);
  }
  // The owner's write bit counts too, for users such as root whom access
  // checks never refuse.
  if (exists && access(target_.c_str(), W_OK) != 0) return Fail(errno);
  if (exists && (existing.st_mode & S_IWUSR) == 0) return Fail(EACCES);

  std::string name =
      FolderOf(target_) + "/." + FileNameOf(target_) + ".pixtrate-XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(errno);
  temporary_ = std::move(name);
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  if (fchmod(fd_, mode) != 0) {
    const int error_number = errno;
    Abandon();
    return Fail(error_number);
  }
  return true;
}

bool FileReplacer::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // A short write is followed by another, which then reports the reason.
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool FileReplacer::Flush() {
  const size_t size = buffered_;
  buffered_ = 0;
  return WriteAll(buffer_.data(), size);
}

bool FileReplacer::Write(std::string_view bytes) {
  if (fd_ < 0) return error_.empty() ? Fail(EBADF) : false;
  if (!error_.empty()) return false;
  if (bytes.size() < kBufferSize - buffered_) {
    std::memcpy(buffer_.data() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
    return true;
  }
  if (!Flush()) return false;
  if (bytes.size() >= kBufferSize) return WriteAll(bytes.data(), bytes.size());
  std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  buffered_ = bytes.size();
  return true;
}

bool FileReplacer::Commit() {
  if (fd_ < 0) return error_.empty() ? Fail(EBADF) : false;
  bool ok = error_.empty() && Flush();
  // Without fsync a crash right after the rename can leave an empty file
  // where the old one was.
  if (ok && !temporary_.empty() && fsync(fd_) != 0) ok = Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && ok) ok = Fail(errno);
  if (ok && !temporary_.empty() &&
      rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = Fail(errno);
  }
  if (!ok) {
    Abandon();
    return false;
  }
  if (!temporary_.empty()) {
    temporary_.clear();
    // The rename itself reaches the disk with the folder; best effort.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  return true;
}

void FileReplacer::Abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  buffered_ = 0;
}

}  // namespace pixtrate

// SPDX-License-Identifier: MIT
#include "core/fields/file_replacer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// The temporary name for a file called `name` in `folder`: ".NAME" and the
// suffix, NAME cut short (not inside a UTF-8 character) when the whole would
// pass the file system's limit on a name's length.
std::string TemporaryNameFor(const std::string& folder,
                             const std::string& name) {
  static constexpr std::string_view kSuffix = ".pixtrate-XXXXXX";
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t limit = longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
  const size_t room = limit > kSuffix.size() + 1
                          ? limit - kSuffix.size() - 1
                          : 0;  // never on a real file system
  size_t keep = std::min(name.size(), room);
  while (keep > 0 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  std::string path = folder + "/.";
  path.append(name, 0, keep).append(kSuffix);
  return path;
}

// The temporary files being written, for the signal handler. A slot is
// claimed, filled and only then published, so the handler reads only whole
// paths; the states are lock-free atomics, safe to read in a handler.
enum SlotState : int { kFree, kFilling, kPublished };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
TemporarySlot temporary_slots[16];

const int kCleanUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the clean-up signals for its lifetime, so that a temporary file is
// never on the disk without being in a slot.
class CleanUpSignalsBlocked {
 public:
  CleanUpSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : kCleanUpSignals) {
      sigaddset(&blocked, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &blocked, &saved_);
  }
  ~CleanUpSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  CleanUpSignalsBlocked(const CleanUpSignalsBlocked&) = delete;
  CleanUpSignalsBlocked& operator=(const CleanUpSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

// The slot now holding `path`, or -1 when every slot is taken (the file is
// then only removed by the ordinary paths).
int PublishTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(temporary_slots)); ++i) {
    TemporarySlot& slot = temporary_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kPublished, std::memory_order_release);
    return i;
  }
  return -1;
}

void Withdraw(int slot) {
  if (slot >= 0) temporary_slots[slot].state.store(kFree);
}

// Only async-signal-safe calls: unlink on paths written beforehand.
void RemoveTemporariesAndDie(int signal_number) {
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.state.load(std::memory_order_acquire) == kPublished) {
      unlink(slot.path);
    }
  }
  // SA_RESETHAND has restored the default action, and the signal stays
  // blocked until the handler returns: then it ends the process as usual.
  raise(signal_number);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
  for (int signal_number : kCleanUpSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0 ||
        current.sa_handler == SIG_IGN) {
      continue;  // e.g. SIGHUP under nohup
    }
    struct sigaction clean_up {};
    clean_up.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&clean_up.sa_mask);
    for (int other : kCleanUpSignals) sigaddset(&clean_up.sa_mask, other);
    clean_up.sa_flags = SA_RESETHAND;
    sigaction(signal_number, &clean_up, nullptr);
  }
}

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

  std::string name = TemporaryNameFor(FolderOf(target_), FileNameOf(target_));
  {
    const CleanUpSignalsBlocked blocked;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
    signal_slot_ = PublishTemporary(name);
  }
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
    Withdraw(signal_slot_);
    signal_slot_ = -1;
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
  Withdraw(signal_slot_);
  signal_slot_ = -1;
  buffered_ = 0;
}

}  // namespace pixtrate

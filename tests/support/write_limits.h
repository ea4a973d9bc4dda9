// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_TESTS_SUPPORT_WRITE_LIMITS_H_
#define PIXTRATE_TESTS_SUPPORT_WRITE_LIMITS_H_

// Real conditions under which writing a file fails, for tests of the code
// that must then keep the old file: a file-size limit (any user) and a small
// or read-only tmpfs (root only, as in CI).

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace pixtrate::testing {

// Lowers the largest file this process may write to `bytes` for its
// lifetime. SIGXFSZ is ignored meanwhile, so a write past the limit fails
// with EFBIG ("File too large") instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
  bool ok_ = false;
};

// A tmpfs of `bytes` mounted on a new folder for the object's lifetime.
// Mounting needs root; ok() is false elsewhere and the test should skip.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(uint64_t bytes) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pixtrate-fs-XXXXXX")
            .string();
    if (geteuid() != 0 || mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) rmdir(path_.c_str());
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool ok() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  // Makes the file system read-only, keeping what it holds.
  bool MakeReadOnly() {
    return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace pixtrate::testing

#endif  // PIXTRATE_TESTS_SUPPORT_WRITE_LIMITS_H_

// SPDX-License-Identifier: MIT
// Replacing a file: all of the new bytes or none, with the system's reason
// on failure, under real limits (a file-size limit, a full or read-only
// tmpfs when run as root, the longest names, a signal while writing).
// Run: ctest -R FileReplacer
#include "core/fields/file_replacer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/write_limits.h"

namespace pixtrate {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::SmallFileSystem;

class FileReplacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "replacer-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Every entry of a folder: a temporary file left behind shows here.
  static int EntriesIn(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder),
                                          fs::directory_iterator()));
  }
  // Writes `text` in pieces of `piece` bytes and commits; the error text on
  // failure, empty on success.
  static std::string Replace(const fs::path& path, const std::string& text,
                             size_t piece = 1000) {
    FileReplacer file;
    if (!file.Open(path.string())) return file.error();
    for (size_t at = 0; at < text.size(); at += piece) {
      if (!file.Write(std::string_view(text).substr(at, piece))) break;
    }
    return file.Commit() ? std::string() : file.error();
  }

  fs::path folder_;
};

TEST_F(FileReplacerTest, NewAndReplacedFilesHoldExactlyTheBytesWritten) {
  // Pieces below, at and above the buffer's size, and a text ending exactly
  // on a buffer boundary.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('0' + i % 75);
  const fs::path path = folder_ / "code.h";
  for (size_t piece : {size_t{1}, size_t{7}, size_t{4095}, size_t{4096},
                       size_t{4097}, size_t{65536}}) {
    SCOPED_TRACE(piece);
    Put(path, std::string(50000, 'x'));  // longer than the new text
    EXPECT_EQ(Replace(path, text, piece), "");
    EXPECT_EQ(Read(path), text);
    EXPECT_EQ(EntriesIn(folder_), 1);
  }
  const fs::path fresh = folder_ / "fresh.h";
  EXPECT_EQ(Replace(fresh, std::string(8192, 'y')), "");
  EXPECT_EQ(Read(fresh), std::string(8192, 'y'));
}

TEST_F(FileReplacerTest, KeepsTheModeAndLinksOfTheFileItReplaces) {
  const fs::path path = folder_ / "image.h";
  Put(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const fs::path link = folder_ / "link.h";
  fs::create_symlink(path, link);

  EXPECT_EQ(Replace(link, "new"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(path), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A new file gets the mode every new file gets.
  const mode_t mask = umask(022);
  const fs::path fresh = folder_ / "fresh.h";
  EXPECT_EQ(Replace(fresh, "x"), "");
  umask(mask);
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(FileReplacerTest, AFileSizeLimitLeavesTheOldFileAndSaysWhy) {
  // A short text that passes the limit inside the buffer's last write, and
  // a 3 MB one written straight.
  for (const size_t size : {size_t{7800}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const fs::path path = folder_ / "image.h";
    Put(path, "the old code\r\n");
    {
      FileSizeLimit limit(4096);
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(Replace(path, std::string(size, 'z'), 64 << 10),
                "File too large");
    }
    EXPECT_EQ(Read(path), "the old code\r\n");
    EXPECT_EQ(EntriesIn(folder_), 1);
  }
}

TEST_F(FileReplacerTest, RefusesWhatCannotBeWrittenAndLeavesItAlone) {
  const fs::path locked = folder_ / "locked.h";
  Put(locked, "keep");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  EXPECT_EQ(Replace(locked, "new"), "Permission denied");
  EXPECT_EQ(Read(locked), "keep");

  EXPECT_EQ(Replace(folder_, "new"), "Is a directory");
  EXPECT_EQ(Replace(folder_ / "missing" / "x.h", "new"),
            "No such file or directory");
  EXPECT_EQ(EntriesIn(folder_), 1);
}

TEST_F(FileReplacerTest, DevicesAreWrittenStraight) {
  EXPECT_EQ(Replace("/dev/null", std::string(10000, 'a')), "");
  EXPECT_EQ(Replace("/dev/full", std::string(10000, 'a')),
            "No space left on device");
}

TEST_F(FileReplacerTest, AFullFileSystemLeavesTheOldFile) {
  SmallFileSystem disk(64 << 10);
  if (!disk.ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const fs::path path = disk.path() / "image.h";
  const std::string old(3000, 'o');
  Put(path, old);
  // Fill the rest, then free one page: a 7.8 KB text gets 4 KB in and no
  // more, and a full disk takes not even the first byte.
  {
    std::ofstream filler(disk.path() / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  for (const uintmax_t free_bytes : {uintmax_t{0}, uintmax_t{4096}}) {
    SCOPED_TRACE(free_bytes);
    if (free_bytes > 0) {
      fs::resize_file(disk.path() / "filler",
                      fs::file_size(disk.path() / "filler") - free_bytes);
    }
    EXPECT_EQ(Replace(path, std::string(7800, 'n')), "No space left on device");
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(EntriesIn(disk.path()), 2);
  }
}

// The temporary name is the file's name and 17 bytes more; it is cut short
// so that every name the file system takes (255 bytes here) can be written,
// a multi-byte character never cut in two.
TEST_F(FileReplacerTest, TheLongestNamesCanBeWritten) {
  const std::string e_acute = "\xC3\xA9";
  for (const std::string& name :
       {std::string(238, 'a'), std::string(239, 'a'), std::string(250, 'b'),
        std::string(255, 'c'), std::string(237, 'd') + e_acute + "xx.h",
        std::string(238, 'd') + e_acute + "xx.h",
        std::string(126, 'e') + e_acute + std::string(124, 'e') + ".h"}) {
    SCOPED_TRACE(name.size());
    const fs::path path = folder_ / name;
    EXPECT_EQ(Replace(path, "new"), "");
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Replace(path, "newer"), "");
    EXPECT_EQ(Read(path), "newer");
    EXPECT_EQ(EntriesIn(folder_), 1);
    fs::remove(path);
  }
  // A temporary name is valid UTF-8 whenever the file's name is: watch it
  // while it exists.
  const std::string name = std::string(237, 'f') + e_acute + "tail.h";
  FileReplacer file;
  ASSERT_TRUE(file.Open((folder_ / name).string()));
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string temporary = entry.path().filename().string();
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(temporary.ends_with(".pixtrate-" +
                                    temporary.substr(temporary.size() - 6)))
        << temporary;
    const size_t cut = temporary.find(".pixtrate-");
    EXPECT_TRUE(temporary.substr(0, cut).ends_with("f") ||
                temporary.substr(0, cut).ends_with(e_acute))
        << temporary;
  }
  file.Abandon();
  EXPECT_EQ(EntriesIn(folder_), 0);
}

// In a child process that is writing a file when a signal comes: how the
// child ended.
int StatusOfWriterSignalled(const fs::path& path, int signal_number,
                            bool ignored) {
  const pid_t child = fork();
  if (child == 0) {
    if (ignored) signal(signal_number, SIG_IGN);
    RemoveTemporaryFilesOnSignals();
    FileReplacer file;
    if (!file.Open(path.string()) || !file.Write(std::string(10000, 'x'))) {
      _exit(3);
    }
    raise(signal_number);
    // Only an ignored signal gets here: the writing goes on.
    _exit(file.Commit() ? 0 : 4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(FileReplacerTest, ASignalWhileWritingRemovesTheTemporaryFile) {
  const fs::path path = folder_ / "image.h";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Put(path, "old");
    const int status = StatusOfWriterSignalled(path, signal_number, false);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntriesIn(folder_), 1);
  }
  // A signal the process ignores (SIGHUP under nohup) stays ignored.
  const int status = StatusOfWriterSignalled(path, SIGHUP, true);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read(path), std::string(10000, 'x'));
  EXPECT_EQ(EntriesIn(folder_), 1);
}

TEST_F(FileReplacerTest, AReadOnlyFileSystemLeavesTheOldFile) {
  SmallFileSystem disk(64 << 10);
  if (!disk.ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const fs::path path = disk.path() / "image.h";
  Put(path, "old");
  ASSERT_TRUE(disk.MakeReadOnly());
  EXPECT_EQ(Replace(path, "new"), "Read-only file system");
  EXPECT_EQ(Read(path), "old");
}

}  // namespace
}  // namespace pixtrate

// SPDX-License-Identifier: MIT
// What pixtrate-cli leaves on the disk when it writes: nothing but the
// output, even when it is killed; any name the file system takes; never an
// input overwritten; decode's picture in the format its name asks for.
// Run: ctest -R CliWriting
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/loader.h"
#include "tests/cli/cli_test_support.h"

extern char** environ;

namespace pixtrate::testing {
namespace {

namespace fs = std::filesystem;

class CliWritingTest : public FolderTest {
 protected:
  // Every entry of the folder, for spotting temporary files left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// 3 x 2, 24-bit: distinct colours, so that rows and channels show.
std::string SmallPicture(const fs::path& path) {
  const Bytes b =
      With(TgaHeader(2, 3, 2, 24, 0x20),
           {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  WriteText(path, std::string(b.begin(), b.end()));
  return path.string();
}

// ---- Killed while writing ---------------------------------------------------

// A run-length TGA of side x side whose code text is tens of megabytes: its
// writing lasts long enough to be caught in the middle.
std::string LargePicture(const fs::path& path, int side) {
  Bytes b = TgaHeader(10, side, side, 24, 0x20);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; x += 128) {
      const int run = std::min(128, side - x);
      const uint8_t grey = ((x / 128 + y) % 2) != 0 ? 0xF0 : 0x10;
      b.insert(b.end(), {static_cast<uint8_t>(0x80 | (run - 1)), grey,
                         static_cast<uint8_t>(grey ^ 0x55), grey});
    }
  }
  WriteText(path, std::string(b.begin(), b.end()));
  return path.string();
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info,
                WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid == pid;
}

// Waits until a file named `prefix`... in `folder` is written to, and stops
// `pid` there; the file's name, or empty when `pid` ended first or nothing
// came within a minute.
std::string StopOnFirstWrite(const fs::path& folder, const std::string& prefix,
                             pid_t pid) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0) return {};
  inotify_add_watch(watch, folder.c_str(), IN_MODIFY);
  std::string name;
  alignas(inotify_event) char buffer[4096];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (name.empty() && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {watch, POLLIN, 0};
    if (poll(&ready, 1, 100) != 1) {
      if (Ended(pid)) break;
      continue;
    }
    const ssize_t got = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::string(event->name).starts_with(prefix)) {
        name = event->name;
        kill(pid, SIGSTOP);
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  return name;
}

// Signalled while it writes a large header, convert takes its temporary
// file with it, leaves the old output as it was, and ends by the signal.
TEST_F(CliWritingTest, ASignalWhileWritingLeavesNoTemporaryFile) {
  const std::string picture = LargePicture(folder_ / "big.tga", 5000);
  const fs::path out = folder_ / "out.h";
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    WriteText(out, "the old code");
    const pid_t pid =
        Spawn({PIXTRATE_CLI, "convert", picture, "-o", out.string()});
    ASSERT_GT(pid, 0);
    // The program at the lowest priority, so that it is caught early.
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
    const std::string temporary = StopOnFirstWrite(folder_, ".out.h.", pid);
    const bool caught = !temporary.empty() && fs::exists(folder_ / temporary) &&
                        fs::file_size(folder_ / temporary) > 0;
    kill(pid, signal_number);
    kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(caught) << "the program was not stopped while it wrote "
                        << (temporary.empty() ? "a temporary file" : temporary);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "status " << status;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"big.tga", "out.h"}));
    EXPECT_EQ(ReadText(out), "the old code");
  }
}

// ---- Long names -------------------------------------------------------------

// The temporary name must not be longer than the longest name the file
// system takes, 255 bytes here.
TEST_F(CliWritingTest, AnyNameTheFileSystemTakesCanBeTheOutput) {
  const std::string picture = SmallPicture(folder_ / "p.tga");
  const std::string expected = RunCli({"convert", picture}).out;
  ASSERT_FALSE(expected.empty());
  for (const size_t length :
       {size_t{238}, size_t{239}, size_t{250}, size_t{254}, size_t{255}}) {
    SCOPED_TRACE(length);
    const fs::path out = folder_ / (std::string(length - 2, 'n') + ".h");
    const CliRun run = RunCli({"convert", picture, "-o", out.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadText(out), expected);
    // Replacing it works the same.
    EXPECT_EQ(RunCli({"convert", picture, "-o", out.string()}).status, 0);
    fs::remove(out);
    EXPECT_EQ(Entries(), std::vector<std::string>{"p.tga"});
  }
  // One byte more is the file system's to refuse, with its reason.
  const fs::path too_long = folder_ / (std::string(254, 'n') + ".h");
  const CliRun refused = RunCli({"convert", picture, "-o", too_long.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.ends_with(": File name too long\n")) << refused.err;
}

// ---- An output that is an input ---------------------------------------------

// Through any path or link, an output that is one of the inputs is refused
// before anything is read or written.
TEST_F(CliWritingTest, AnOutputThatIsAnInputIsRefused) {
  const std::string picture = SmallPicture(folder_ / "victim.tga");
  const std::string other = SmallPicture(folder_ / "other.tga");
  const std::string original = ReadText(picture);
  const std::string code = (folder_ / "code.h").string();
  ASSERT_EQ(RunCli({"convert", picture, "-o", code}).status, 0);
  const std::string code_text = ReadText(code);
  // Links with the names that decode and read write.
  fs::create_symlink(picture, folder_ / "link.tga");
  fs::create_symlink(picture, folder_ / "link.png");
  fs::create_symlink(code, folder_ / "code.png");
  fs::create_hard_link(picture, folder_ / "hard.tga");
  const std::string dotted = (folder_ / "." / "victim.tga").string();
  const struct {
    std::vector<std::string> args;
    std::string output;  // as given
    std::string input;   // as given
  } cases[] = {
      {{"convert", picture, "-o", picture}, picture, picture},
      {{"convert", other, picture, "-o", dotted}, dotted, picture},
      {{"convert", other, picture, "--header", "-o",
        (folder_ / "link.tga").string()},
       (folder_ / "link.tga").string(),
       picture},
      {{"convert", (folder_ / "hard.tga").string(), "-o", picture},
       picture,
       (folder_ / "hard.tga").string()},
      {{"decode", picture, "-W", "2", "-o", (folder_ / "link.png").string()},
       (folder_ / "link.png").string(),
       picture},
      {{"read", code, "-o", (folder_ / "code.png").string()},
       (folder_ / "code.png").string(),
       code},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pixtrate-cli: -o '" + c.output + "' is the input '" +
                           c.input + "' itself; give another output file\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadText(picture), original);
    EXPECT_EQ(ReadText(code), code_text);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "code.h", "code.png", "hard.tga", "link.png",
                           "link.tga", "other.tga", "victim.tga"}));
  // A copy is another file; a device is written straight, destroying nothing.
  fs::copy_file(picture, folder_ / "copy.tga");
  EXPECT_EQ(RunCli({"convert", picture, "-o", (folder_ / "copy.tga").string()})
                .status,
            0);
  EXPECT_EQ(RunCli({"convert", picture, "-o", "/dev/null"}).status, 0);
}

// ---- decode's formats -------------------------------------------------------

// What Pillow, an independent PNG reader, sees in a file: its mode, size
// and pixel bytes as hexadecimal; empty when it cannot be asked.
std::string PillowView(const fs::path& png) {
  const std::string command =
      "/usr/bin/python3 -c 'import sys; from PIL import Image; "
      "i = Image.open(sys.argv[1]); i.load(); "
      "print(i.format, i.mode, i.size[0], i.size[1], i.tobytes().hex())' '" +
      png.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    text.append(buffer, got);
  }
  return pclose(pipe) == 0 ? text : std::string();
}

TEST_F(CliWritingTest, DecodeWritesPngOrPamByTheOutputsName) {
  // The same two pictures as in CliTest.DecodeWritesPamRowsTopDown: RGB
  // and RGBA, rows top-down.
  const fs::path rgb = SmallPicture(folder_ / "rgb.tga");
  const Bytes alpha =
      With(TgaHeader(2, 1, 2, 32, 0x20), {3, 2, 1, 4, 7, 6, 5, 0});
  const fs::path rgba = folder_ / "rgba.tga";
  WriteText(rgba, std::string(alpha.begin(), alpha.end()));
  const struct {
    fs::path input;
    std::string pam_header;
    std::string pillow;  // format, mode, size, pixels
  } cases[] = {
      {rgb,
       "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n",
       "PNG RGB 3 2 0302010605040908070c0b0a0f0e0d121110\n"},
      {rgba,
       "P7\nWIDTH 1\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE "
       "RGB_ALPHA\nENDHDR\n",
       "PNG RGBA 1 2 0102030405060700\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.string());
    const fs::path pam = folder_ / "out.pam";
    ASSERT_EQ(RunCli({"decode", c.input.string(), "-o", pam.string()}).status,
              0);
    const std::string pam_text = ReadText(pam);
    ASSERT_TRUE(pam_text.starts_with(c.pam_header)) << pam_text;
    for (const char* name : {"out.png", "OUT.PNG", "Out.Png"}) {
      const fs::path png = folder_ / name;
      const CliRun run =
          RunCli({"decode", c.input.string(), "-o", png.string()});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(ReadText(png).starts_with("\x89PNG\r\n\x1a\n")) << name;
      const std::string pillow = PillowView(png);
      if (pillow.empty()) {
        ADD_FAILURE() << "Pillow (/usr/bin/python3, python3-pil) cannot "
                         "read "
                      << png;
      } else {
        EXPECT_EQ(pillow, c.pillow) << name;
      }
      // Our own loader finds the pixels of the PAM file.
      const std::optional<RasterImage> loaded = LoadImage(png.string());
      ASSERT_TRUE(loaded);
      std::string pixels;
      for (int y = 0; y < loaded->height; ++y) {
        for (int x = 0; x < loaded->width; ++x) {
          const uint8_t* p =
              loaded->pixels.get() + loaded->Layout().Offset(x, y);
          pixels += {static_cast<char>(p[2]), static_cast<char>(p[1]),
                     static_cast<char>(p[0])};
          if (loaded->depth == 32) pixels += static_cast<char>(p[3]);
        }
      }
      EXPECT_EQ(pixels, pam_text.substr(c.pam_header.size()));
    }
  }
}

// Any other name is a usage error, and an existing file of that name stays.
TEST_F(CliWritingTest, DecodeRefusesOtherNames) {
  const std::string picture = SmallPicture(folder_ / "p.tga");
  const fs::path header = folder_ / "existing.h";
  WriteText(header, "#define KEEP 1\n");
  for (const std::string& name :
       {header.string(), (folder_ / "x.png.h").string(),
        (folder_ / "x.pamx").string(), (folder_ / "png").string(),
        std::string("-")}) {
    const CliRun run = RunCli({"decode", picture, "-o", name});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err,
              "pixtrate-cli: decode writes a .pam or .png file, not '" + name +
                  "'\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadText(header), "#define KEEP 1\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"existing.h", "p.tga"}));
}

}  // namespace
}  // namespace pixtrate::testing

// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_FIELDS_FILE_REPLACER_H_
#define PIXTRATE_CORE_FIELDS_FILE_REPLACER_H_

#include <array>
#include <string>
#include <string_view>

namespace pixtrate {

// Writes a file so that it ends up holding every byte written or stays as it
// was: the bytes go into a temporary file beside it, which takes the file's
// place only once every write, the flush to the disk and the close have
// succeeded. A full disk, a file-size limit or a read-only file system
// therefore never leaves a cut-off file behind. A path that names something
// other than a regular file (a device such as /dev/null, a pipe) is written
// straight, since it cannot be replaced; a symbolic link keeps pointing at
// the file it names, which is the one replaced.
//
// The temporary file is named after the file, ".NAME.pixtrate-XXXXXX", with
// NAME shortened when the whole would be longer than the folder's file
// system allows, so every name that the file system takes can be written.
// After RemoveTemporaryFilesOnSignals(), an interrupt, terminate or hang-up
// signal while a file is being written removes its temporary file too.
//
// Failures keep the system's reason ("No space left on device"), for the
// caller's message. Once a write has failed, later calls only report it.
class FileReplacer {
 public:
  FileReplacer() = default;
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;
  // Removes the temporary file unless Commit() succeeded.
  ~FileReplacer();

  // Starts a new content for the file at `path`. An existing file that its
  // owner may not write is refused, like a direct write would refuse it:
  // renaming over it needs only the folder's permission.
  bool Open(const std::string& path);
  // Bytes go out through a 4 KiB buffer; a piece at least that large is
  // written straight after the buffer is flushed.
  bool Write(std::string_view bytes);
  // Flushes, makes the bytes durable, closes and puts the new file in place,
  // with the mode of the file it replaces (a new file gets the usual mode
  // for new files). On failure the temporary file is gone and the old file
  // untouched.
  bool Commit();
  // Drops what was written; the old file stays.
  void Abandon();

  // The system's reason for the first failure, or empty.
  const std::string& error() const { return error_; }

 private:
  static constexpr size_t kBufferSize = 4096;

  bool Fail(int error_number);
  bool WriteAll(const char* data, size_t size);
  bool Flush();

  int fd_ = -1;
  std::string target_;     // the file that is replaced
  std::string temporary_;  // empty when writing straight to the target
  int signal_slot_ = -1;   // where the signal handler finds temporary_
  std::array<char, kBufferSize> buffer_{};
  size_t buffered_ = 0;
  std::string error_;
};

// The system's text for an error number, e.g. "No space left on device".
std::string SystemErrorText(int error_number);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary file of
// every FileReplacer that is writing, then end the process as the signal
// would have: a build interrupted while pixtrate-cli writes leaves neither a
// cut-off output nor a temporary file of megabytes beside it. A signal that
// the process ignores stays ignored. For main(), before the first Open().
void RemoveTemporaryFilesOnSignals();

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_FIELDS_FILE_REPLACER_H_
